# SPDX-License-Identifier: MIT
# The character-set subsystem: code pages (codepage.cmake) and UTF conversion (utf.cmake).
foreach(part codepage utf)
  if(EXISTS ${CMAKE_CURRENT_LIST_DIR}/${part}.cmake)
    include(${CMAKE_CURRENT_LIST_DIR}/${part}.cmake)
  endif()
endforeach()
