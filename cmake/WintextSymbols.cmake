# SPDX-License-Identifier: MIT
# cmake -DNM=<nm> -DLIBRARY=<libwintext.so.N.M.P> -DPACKAGE=<libwintextN> -DVERSION=<version>
#       -DOUTPUT=<symbols> -P WintextSymbols.cmake
# Writes the Debian symbols control file of the runtime package from the library's dynamic
# symbol table: every symbol it defines, at this version. Run after each link of the library.
execute_process(COMMAND ${NM} -D --defined-only ${LIBRARY} OUTPUT_VARIABLE table
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
get_filename_component(file_name ${LIBRARY} NAME)
string(REGEX REPLACE "^(lib[^.]+\\.so\\.[0-9]+).*" "\\1" soname ${file_name})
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
set(text "${soname} ${PACKAGE} #MINVER#\n")
foreach(name IN LISTS names)
  string(APPEND text " ${name}@Base ${VERSION}\n")
endforeach()
file(WRITE ${OUTPUT}.new "${text}")
configure_file(${OUTPUT}.new ${OUTPUT} COPYONLY)
file(REMOVE ${OUTPUT}.new)
