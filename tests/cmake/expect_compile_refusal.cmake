# Compiles SOURCE with COMPILER against the public headers in INCLUDES twice:
# with -DFORM_STRING it must compile, without it must fail with a message
# that contains EXPECT.
cmake_minimum_required(VERSION 3.20)
set(flags -std=c++20 -fsyntax-only -Wall -Wextra -Werror)
foreach(dir ${INCLUDES})
  list(APPEND flags -I${dir})
endforeach()
execute_process(COMMAND ${COMPILER} ${flags} -DFORM_STRING ${SOURCE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the control program did not compile:\n${out}${err}")
endif()
execute_process(COMMAND ${COMPILER} ${flags} ${SOURCE}
  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(rc EQUAL 0)
  message(FATAL_ERROR "${SOURCE} compiled, but it must be refused")
endif()
string(FIND "${out}${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "the refusal does not say \"${EXPECT}\":\n${out}${err}")
endif()
