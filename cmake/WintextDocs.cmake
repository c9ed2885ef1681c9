# SPDX-License-Identifier: MIT
# `cmake --build <dir> --target docs`: the API reference from the public headers' comments, with
# the README as its front page, into <dir>/docs/html. Only when Doxygen is found.
find_package(Doxygen QUIET)
if(NOT DOXYGEN_FOUND OR NOT WINTEXT_TOP_LEVEL)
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

# The guides in docs/ are written for a Markdown viewer (backslash paths in tables), which
# Doxygen's Markdown reads as commands; the README is the reference's front page.
set(WINTEXT_DOC_INPUTS ${PROJECT_SOURCE_DIR}/include/wintext
    ${WINTEXT_GENERATED_INCLUDE_DIR}/wintext/version.h ${PROJECT_SOURCE_DIR}/README.md)
doxygen_add_docs(docs ${WINTEXT_DOC_INPUTS} COMMENT "API reference into ${DOXYGEN_OUTPUT_DIRECTORY}/html")
