# SPDX-License-Identifier: MIT
# Checker builds. WINTEXT_SANITIZE names the sanitizers for every target of the project
# ("address,undefined" or "thread"); empty for an ordinary build. Errors stop the program at once.
if(WINTEXT_SANITIZE)
  set(_wintext_sanitize_flags -fsanitize=${WINTEXT_SANITIZE} -fno-omit-frame-pointer -g)
  if(WINTEXT_SANITIZE MATCHES "undefined")
    list(APPEND _wintext_sanitize_flags -fno-sanitize-recover=all)
  endif()
  add_compile_options(${_wintext_sanitize_flags})
  add_link_options(-fsanitize=${WINTEXT_SANITIZE})
  unset(_wintext_sanitize_flags)
endif()

# Fuzz targets (clang only): the library and the targets carry coverage instrumentation under
# ASan and UBSan, the targets link libFuzzer's driver.
if(WINTEXT_BUILD_FUZZERS)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "WINTEXT_BUILD_FUZZERS needs clang (CMAKE_CXX_COMPILER=clang++)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer -g)
  add_link_options(-fsanitize=address,undefined)
endif()

# Shared libraries built by clang under a sanitizer leave the runtime's symbols to the program.
if((WINTEXT_SANITIZE OR WINTEXT_BUILD_FUZZERS) AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  set(WINTEXT_ALLOW_UNDEFINED ON)
else()
  set(WINTEXT_ALLOW_UNDEFINED OFF)
endif()

# WINTEXT_TEST_WRAPPER: a command line that runs each test executable (for example valgrind).

# WINTEXT_PLAIN_READS: the loops that may read past a terminator (within its page) read no byte
# past it, as a memory checker run from outside the build (Valgrind) requires; the valgrind
# preset sets it. The sanitizer builds take the same loops by themselves.
if(WINTEXT_PLAIN_READS)
  add_compile_definitions(WINTEXT_PLAIN_READS)
endif()
