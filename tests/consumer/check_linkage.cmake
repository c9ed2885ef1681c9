# SPDX-License-Identifier: MIT
# cmake -DOBJDUMP=<objdump> -DPROGRAM=<consumer> -DSTATIC=<ON|OFF> -P check_linkage.cmake
# Fails unless the program needs libwintext.so.1 exactly when it uses the shared library.
execute_process(COMMAND ${OBJDUMP} -p ${PROGRAM} OUTPUT_VARIABLE headers RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} failed on ${PROGRAM}")
endif()
if(headers MATCHES "NEEDED +libwintext\\.so\\.1\n")
  set(needs ON)
else()
  set(needs OFF)
endif()
if(STATIC AND needs)
  message(FATAL_ERROR "the static library's consumer needs libwintext.so.1")
elseif(NOT STATIC AND NOT needs)
  message(FATAL_ERROR "the shared library's consumer does not need libwintext.so.1")
endif()
message(STATUS "needs libwintext.so.1: ${needs}, as expected")
