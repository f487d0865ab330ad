# Runs the console-choice check over the program tree FIXTURE and expects it
# to fail, naming every platform include past a console choice and none of
# the allowed ones.
cmake_minimum_required(VERSION 3.20)
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -P ${CHECK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the console-choice check accepted platform includes:\n${text}")
endif()
foreach(refused "designer/core/unit.cpp: platform/dosfs.h" "designer/main.cpp: platform/machine.h"
                "tools/zybox/get_cmd.cpp: platform/console.h")
  string(FIND "${text}" "${refused}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the console-choice check did not name ${refused}:\n${text}")
  endif()
endforeach()
foreach(allowed "designer/main.cpp: platform/console.h" "popper/main.cpp" ": runtime/ground/files.h")
  string(FIND "${text}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the console-choice check refused the allowed ${allowed}:\n${text}")
  endif()
endforeach()
