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

# zynex_program(<target> [<order file>]): a static program with an order file
# (scripts/startup_order.sh writes one) is linked by lld where it is installed,
# with the functions it runs placed side by side in that order: each start
# then touches a few pages of code instead of one in every 64 KiB.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ZYNEX_HAVE_LLD)

function(zynex_program target)
  if(ZYNEX_STATIC_PROGRAMS AND ZYNEX_CAN_LINK_STATIC AND NOT ZYNEX_SANITIZE AND NOT ZYNEX_FUZZ)
    target_link_options(${target} PRIVATE -static)
    if(ARGC GREATER 1 AND ZYNEX_HAVE_LLD)
      target_link_options(${target} PRIVATE -fuse-ld=lld -Wl,--symbol-ordering-file=${ARGV1}
                          -Wl,--no-warn-symbol-ordering)
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${ARGV1})
    endif()
  endif()
  if(NOT ZYNEX_SANITIZE AND NOT ZYNEX_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(${target} PRIVATE -Wl,--gc-sections)
  endif()
endfunction()
