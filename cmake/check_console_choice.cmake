# Keeps the programs on the runtime's public headers: a file under designer/,
# libmanager/, popper/ or tools/ may include a platform/ header only when it
# chooses the program's console (makes the terminal or the headless console
# and starts the runtime on it), and then only platform/console.h.
#   cmake -DROOT=<source root> -P check_console_choice.cmake
cmake_minimum_required(VERSION 3.20)
set(console_choice
  designer/main.cpp
  libmanager/main.cpp
  popper/main.cpp
  popper/trovex.h            # the console factory the popper starts with
  popper/trovex.cpp
  tools/dbftool/browse_cmd.cpp
  tools/zybox/session.cpp)
set(console_headers platform/console.h)
set(globs)
foreach(dir designer libmanager popper tools)
  list(APPEND globs ${ROOT}/${dir}/*.h ${ROOT}/${dir}/*.cpp)
endforeach()
file(GLOB_RECURSE files RELATIVE ${ROOT} ${globs})
set(bad "")
foreach(file ${files})
  file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]platform/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\1" inc "${line}")
    if(NOT file IN_LIST console_choice OR NOT inc IN_LIST console_headers)
      list(APPEND bad "${file}: ${inc}")
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " text)
  message(FATAL_ERROR "Programs reach the platform past their console choice (use the runtime's "
                      "headers, e.g. runtime/ground/files.h, bios.h, system.h):\n  ${text}")
endif()
