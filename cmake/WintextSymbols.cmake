# SPDX-License-Identifier: MIT
# cmake -DNM=<nm> -DCXXFILT=<c++filt> -DLIBRARY=<libwintext.so.N.M.P> -DPACKAGE=<libwintextN>
#       -DVERSION=<version> -DEXPECTED=<tests/exports/expected> -DSIZE_T=<size_t's spelling>
#       -DOUTPUT=<symbols> -P WintextSymbols.cmake
# Writes the Debian symbols control file of the runtime package from the library's dynamic
# symbol table: every symbol it defines, stamped with the version that brought it. The names of
# the exports test's lists (tests/exports/expected) say which: those of the first interface
# came with the library's first version (N.0.0); those of additions.txt with the version that a
# "# since <version>" line above them names, or else with this version. Run after each link.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE table
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
get_filename_component(file_name ${LIBRARY} NAME)
string(REGEX REPLACE "^(lib[^.]+\\.so\\.([0-9]+)).*" "\\1" soname ${file_name})
string(REGEX REPLACE "^lib[^.]+\\.so\\.([0-9]+).*" "\\1.0.0" first_version ${file_name})
string(REPLACE "\n" ";" lines "${table}")
set(names)
foreach(line IN LISTS lines)
  # <address> <type> <name>; the toolchain's own markers are no part of the interface.
  if(line MATCHES "^[0-9a-fA-F]+ [^Uwv] ([^ @]+)")
    set(name ${CMAKE_MATCH_1})
    if(NOT name MATCHES "^(_init|_fini|__bss_start|_edata|_end)$")
      list(APPEND names ${name})
    endif()
  endif()
endforeach()
list(SORT names)

# The names as the lists spell them (demangled), one a line, in the order of `names`.
string(REPLACE ";" "\n" mangled "${names}")
file(WRITE ${OUTPUT}.names "${mangled}\n")
execute_process(COMMAND ${CXXFILT} --no-strip-underscore INPUT_FILE ${OUTPUT}.names
                OUTPUT_VARIABLE demangled RESULT_VARIABLE status)
file(REMOVE ${OUTPUT}.names)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CXXFILT} failed")
endif()
string(REGEX REPLACE "\n$" "" demangled "${demangled}")
string(REPLACE "\n" ";" demangled "${demangled}")

# since_<name>: the version of each listed name.
file(GLOB lists ${EXPECTED}/*.txt)
foreach(list_file IN LISTS lists)
  get_filename_component(list_name ${list_file} NAME)
  if(list_name STREQUAL "additions.txt")
    set(since ${VERSION})
  else()
    set(since ${first_version})
  endif()
  file(STRINGS ${list_file} entries)
  foreach(entry IN LISTS entries)
    if(entry MATCHES "^# *since +([0-9.]+)")
      set(since ${CMAKE_MATCH_1})
    endif()
    string(REGEX REPLACE "#.*" "" entry "${entry}")
    string(STRIP "${entry}" entry)
    if(entry)
      string(REGEX REPLACE "(^|[^A-Za-z0-9_])size_t([^A-Za-z0-9_]|$)" "\\1${SIZE_T}\\2" entry
             "${entry}")
      set("since_${entry}" ${since})
    endif()
  endforeach()
endforeach()

set(text "${soname} ${PACKAGE} #MINVER#\n")
foreach(name demangled_name IN ZIP_LISTS names demangled)
  # A name in no list fails the exports test; until then it is stamped with this version.
  set(since ${VERSION})
  if(DEFINED "since_${demangled_name}")
    set(since ${since_${demangled_name}})
  endif()
  string(APPEND text " ${name}@Base ${since}\n")
endforeach()
file(WRITE ${OUTPUT}.new "${text}")
configure_file(${OUTPUT}.new ${OUTPUT} COPYONLY)
file(REMOVE ${OUTPUT}.new)
