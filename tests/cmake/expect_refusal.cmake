# Runs the floor check over FIXTURE as the ground floor and expects it to fail,
cmake_minimum_required(VERSION 3.20)
# naming every upward include and none of the allowed ones.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DFOLDER=${FIXTURE} "-DALLOWED=runtime/ground;platform" -P ${CHECK}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(text "${out}${err}")
if(rc EQUAL 0)
  message(FATAL_ERROR "the floor check accepted upward includes:\n${text}")
endif()
foreach(refused "runtime/screen/window.h" "runtime/interact/dialog.h" "../interact/sayget.h"
                "runtime/database/browse/browse.h")
  string(FIND "${text}" "${refused}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "the floor check did not name ${refused}:\n${text}")
  endif()
endforeach()
foreach(allowed "platform/machine.h" "<string>" ": string")
  string(FIND "${text}" "${allowed}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "the floor check refused the allowed ${allowed}:\n${text}")
  endif()
endforeach()
