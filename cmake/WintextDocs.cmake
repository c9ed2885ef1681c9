# SPDX-License-Identifier: MIT
# `cmake --build <dir> --target docs`: the API reference from the public headers' comments, with
# the README as its front page and the Markdown guides as pages, into <dir>/docs/html. Without
# Doxygen (or Python, which rewrites the pages' links) the target says what is missing and fails.
# Only at the top level: a parent project keeps the name `docs` for itself.
if(NOT WINTEXT_TOP_LEVEL)
  return()
endif()

find_package(Doxygen QUIET)
find_package(Python3 QUIET COMPONENTS Interpreter)
if(NOT DOXYGEN_FOUND OR NOT Python3_Interpreter_FOUND)
  if(NOT DOXYGEN_FOUND)
    set(missing "Doxygen (Debian: apt install doxygen)")
  else()
    set(missing "Python 3 (Debian: apt install python3)")
  endif()
  add_custom_target(docs
    COMMAND ${CMAKE_COMMAND} -E echo "docs: the API reference needs ${missing}; install it and run cmake again."
    COMMAND ${CMAKE_COMMAND} -E false
    VERBATIM)
  return()
endif()

set(DOXYGEN_PROJECT_NAME wintext)
set(DOXYGEN_PROJECT_NUMBER ${PROJECT_VERSION})
set(DOXYGEN_PROJECT_BRIEF "${PROJECT_DESCRIPTION}")
set(DOXYGEN_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/docs)
set(DOXYGEN_USE_MDFILE_AS_MAINPAGE ${PROJECT_SOURCE_DIR}/README.md)
set(DOXYGEN_GENERATE_LATEX NO)
set(DOXYGEN_EXTRACT_ALL NO)
set(DOXYGEN_EXCLUDE_SYMBOLS detail "std::*")
set(DOXYGEN_STRIP_FROM_INC_PATH ${PROJECT_SOURCE_DIR}/include ${PROJECT_BINARY_DIR}/include)
set(DOXYGEN_FULL_PATH_NAMES YES)
set(DOXYGEN_STRIP_FROM_PATH ${PROJECT_SOURCE_DIR} ${PROJECT_BINARY_DIR})
set(DOXYGEN_MACRO_EXPANSION YES)
set(DOXYGEN_PREDEFINED "WINTEXT_API=" "WINTEXT_HAS_STRING_VIEW=1" "__cplusplus=201703L")
set(DOXYGEN_QUIET YES)
set(DOXYGEN_WARN_IF_UNDOCUMENTED NO)
# The pages' links to headings, to the example and to files outside the reference, rewritten for
# the reference (cmake/doxygen_filter.py); the example program as a page of its own.
# (Doxygen splits a filter command at spaces, so these paths may not hold any.)
set(DOXYGEN_FILTER_PATTERNS
    "*.md=${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/doxygen_filter.py ${PROJECT_SOURCE_DIR}")
set(DOXYGEN_EXAMPLE_PATH ${PROJECT_SOURCE_DIR}/examples)
# The performance page's chart (docs/performance.svg).
set(DOXYGEN_IMAGE_PATH ${PROJECT_SOURCE_DIR}/docs)
set(examples_page ${PROJECT_BINARY_DIR}/CMakeFiles/wintext-examples.dox)
file(WRITE ${examples_page}
     "/** @example demo.cpp\n * The example program: every part of the library, and what each call gives. */\n")

set(WINTEXT_DOC_INPUTS ${PROJECT_SOURCE_DIR}/include/wintext
    ${WINTEXT_GENERATED_INCLUDE_DIR}/wintext/version.h ${PROJECT_SOURCE_DIR}/README.md
    ${PROJECT_SOURCE_DIR}/docs/api.md ${PROJECT_SOURCE_DIR}/docs/performance.md
    ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${examples_page})
doxygen_add_docs(docs ${WINTEXT_DOC_INPUTS} COMMENT "API reference into ${DOXYGEN_OUTPUT_DIRECTORY}/html")
