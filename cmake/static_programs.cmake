# zynex_program(<target>): links an installed program statically (C and C++
# libraries, ncurses) when ZYNEX_STATIC_PROGRAMS is on and the platform has
# the static libraries; a static program starts without the dynamic loader's
# symbol look-ups. Sanitizer and fuzz builds stay dynamic. The link drops
# the sections a program never reaches.
include(CheckCXXSourceCompiles)
option(ZYNEX_STATIC_PROGRAMS "Link the programs statically where the platform allows it" ON)
if(ZYNEX_STATIC_PROGRAMS AND NOT ZYNEX_SANITIZE AND NOT ZYNEX_FUZZ)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  set(CMAKE_REQUIRED_LIBRARIES ncursesw tinfo)
  check_cxx_source_compiles("
    #include <curses.h>
    #include <string>
    int main(int argc, char**) { std::string s(argc, 'x'); return s.size() == 9 ? 1 : 0; }"
    ZYNEX_CAN_LINK_STATIC)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  unset(CMAKE_REQUIRED_LIBRARIES)
endif()

function(zynex_program target)
  if(ZYNEX_STATIC_PROGRAMS AND ZYNEX_CAN_LINK_STATIC AND NOT ZYNEX_SANITIZE AND NOT ZYNEX_FUZZ)
    target_link_options(${target} PRIVATE -static)
  endif()
  if(NOT ZYNEX_SANITIZE AND NOT ZYNEX_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -Wl,--gc-sections)
  endif()
endfunction()
