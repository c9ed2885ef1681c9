# SPDX-License-Identifier: MIT
# The Debian packages, the way Debian ships a library: libwintext1 (the shared object and its
# SONAME link under the multiarch folder) and libwintext-dev (headers, the .so link, the CMake
# package, wintext.pc), which depends on exactly the same version of libwintext1. Each carries
# usr/share/doc/<package>/copyright (machine-readable, from LICENSE) and changelog.gz; the
# runtime package carries shlibs and symbols control files and an ldconfig trigger. Included by WintextInstall.cmake; `cpack -G DEB` makes them.
#
# The multiarch folder (lib/<triplet>) is what GNUInstallDirs gives for the prefix /usr: the
# `package` preset configures so. The installed .pc and CMake files find the prefix from where
# they are, so the unpacked tree works wherever it lies.

set(WINTEXT_DEB_RUNTIME libwintext${PROJECT_VERSION_MAJOR})
set(WINTEXT_DEB_DEVELOPMENT libwintext-dev)
set(debian_dir ${PROJECT_BINARY_DIR}/debian)

# cmake/WintextCPack.cmake warns when the packages are made from a build for another prefix.
set(CPACK_WINTEXT_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})

# copyright: DEP-5, the licence text from LICENSE (after its copyright line), one paragraph per
# block of lines, blank lines written as " .".
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE license_lines)
set(license_text "")
set(after_copyright OFF)
set(pending_blank OFF)
foreach(line IN LISTS license_lines)
  if(NOT after_copyright)
    if(line MATCHES "^Copyright ")
      set(after_copyright ON)
    endif()
  elseif(line STREQUAL "")
    set(pending_blank ON)
  else()
    if(pending_blank AND NOT license_text STREQUAL "")
      string(APPEND license_text " .\n")
    endif()
    set(pending_blank OFF)
    string(APPEND license_text " ${line}\n")
  endif()
endforeach()
file(WRITE ${debian_dir}/copyright
"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: wintext
Upstream-Contact: ${CPACK_PACKAGE_CONTACT}

Files: *
Copyright: ${WINTEXT_COPYRIGHT_YEARS_HOLDERS}
License: Expat
Comment: The MIT licence (SPDX identifier MIT), which Debian names Expat.

License: Expat
${license_text}")

# changelog.gz: one entry for this version, dated as CHANGELOG.md dates it (today while it is
# unreleased), compressed as Debian wants it (gzip -9n: no name or time stamp inside).
set(release_date "")
file(STRINGS ${PROJECT_SOURCE_DIR}/CHANGELOG.md release_heading ENCODING UTF-8
     REGEX "^## \\[?${PROJECT_VERSION}\\]?.*[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]" LIMIT_COUNT 1)
if(release_heading MATCHES "([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])")
  set(release_date ${CMAKE_MATCH_1})
endif()
find_program(WINTEXT_DATE date)
find_program(WINTEXT_GZIP gzip)
if(NOT WINTEXT_DATE OR NOT WINTEXT_GZIP)
  message(STATUS "wintext: no date or gzip program; the Debian packages get no changelog")
else()
  if(release_date)
    execute_process(COMMAND ${WINTEXT_DATE} -u -R -d "${release_date} 12:00:00"
                    OUTPUT_VARIABLE changelog_date OUTPUT_STRIP_TRAILING_WHITESPACE)
  else()
    execute_process(COMMAND ${WINTEXT_DATE} -u -R
                    OUTPUT_VARIABLE changelog_date OUTPUT_STRIP_TRAILING_WHITESPACE)
  endif()
  file(WRITE ${debian_dir}/changelog
"wintext (${PROJECT_VERSION}) unstable; urgency=medium

  * wintext ${PROJECT_VERSION}. CHANGELOG.md (in libwintext-dev's documentation) lists what
    each version brought.

 -- ${CPACK_PACKAGE_CONTACT}  ${changelog_date}
")
  execute_process(COMMAND ${WINTEXT_GZIP} -9nf ${debian_dir}/changelog)
endif()

foreach(component runtime development)
  if(component STREQUAL "runtime")
    set(package ${WINTEXT_DEB_RUNTIME})
  else()
    set(package ${WINTEXT_DEB_DEVELOPMENT})
  endif()
  # Only in component installs (those that CPack makes for the packages), never in a plain
  # `cmake --install`, which installs LICENSE and the documents into the project's doc folder.
  set(files ${debian_dir}/copyright)
  if(EXISTS ${debian_dir}/changelog.gz)
    list(APPEND files ${debian_dir}/changelog.gz)
  endif()
  install(FILES ${files} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
          COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()
install(FILES ${WINTEXT_DOC_FILES} DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${WINTEXT_DEB_DEVELOPMENT}
        COMPONENT development EXCLUDE_FROM_ALL)

# symbols: every symbol that the library exports, each at the version that brought it, written
# after each link from its dynamic symbol table (which the exports test holds to the lists in
# tests/exports/expected; those lists tell the 1.0 symbols from the additions).
if(WINTEXT_BUILD_SHARED)
  set(expected ${PROJECT_SOURCE_DIR}/tests/exports/expected)
  file(GLOB expected_lists ${expected}/*.txt)
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(size_t_name "unsigned int")
  else()
    set(size_t_name "unsigned long")
  endif()
  add_custom_command(OUTPUT ${debian_dir}/${WINTEXT_DEB_RUNTIME}/symbols
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DCXXFILT=${WINTEXT_CXXFILT}
            -DLIBRARY=$<TARGET_FILE:wintext> -DPACKAGE=${WINTEXT_DEB_RUNTIME}
            -DVERSION=${PROJECT_VERSION} -DEXPECTED=${expected} "-DSIZE_T=${size_t_name}"
            -DOUTPUT=${debian_dir}/${WINTEXT_DEB_RUNTIME}/symbols
            -P ${CMAKE_CURRENT_LIST_DIR}/WintextSymbols.cmake
    DEPENDS wintext ${CMAKE_CURRENT_LIST_DIR}/WintextSymbols.cmake ${expected_lists}
    COMMENT "Debian symbols file of ${WINTEXT_DEB_RUNTIME}" VERBATIM)
  add_custom_target(wintext_debian_symbols ALL DEPENDS ${debian_dir}/${WINTEXT_DEB_RUNTIME}/symbols)
endif()
# ldconfig runs through dpkg's trigger rather than from maintainer scripts.
file(WRITE ${debian_dir}/${WINTEXT_DEB_RUNTIME}/triggers "activate-noawait ldconfig\n")

set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SOURCE wintext)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# CPack writes no Multi-Arch field of its own: it follows the section, on a line of its own.
# Both packages are Multi-Arch: same (everything architecture-dependent is under lib/<triplet>,
# and the headers are the same for every architecture).
set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${WINTEXT_DEB_RUNTIME})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION "libs\nMulti-Arch: same")
find_program(WINTEXT_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(WINTEXT_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS "libc6")
endif()
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS_POLICY ">=")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    ${debian_dir}/${WINTEXT_DEB_RUNTIME}/symbols ${debian_dir}/${WINTEXT_DEB_RUNTIME}/triggers)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "text utilities for Windows applications (shared library)
wintext offers string values in 8-bit and 16-bit widths whose copies share one
reference-counted buffer, window captions, Windows path values (joining,
analysis into components, shortening for display), OEM and ANSI code-page
uppercasing and comparison, and UTF-8/UTF-16 and ANSI/UTF-16 conversion.

This is the native Linux build, over stand-ins for the Windows services: code
page 437 stands for the OEM code page and Windows-1252 for the ANSI one.
This package holds the shared library.")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME ${WINTEXT_DEB_DEVELOPMENT})
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION "libdevel\nMulti-Arch: same")
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_DEPENDS "${WINTEXT_DEB_RUNTIME} (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "text utilities for Windows applications (development files)
wintext offers string values in 8-bit and 16-bit widths whose copies share one
reference-counted buffer, window captions, Windows path values (joining,
analysis into components, shortening for display), OEM and ANSI code-page
uppercasing and comparison, and UTF-8/UTF-16 and ANSI/UTF-16 conversion.

This package holds the C++ and C headers, the CMake package (wintext::wintext),
the pkg-config file and the API guide.")
# Each component's description starts with its own synopsis line (cmake/WintextCPack.cmake
# keeps CPack from putting the project's summary in front of it).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/WintextCPack.cmake)

unset(debian_dir)
unset(expected)
unset(expected_lists)
unset(size_t_name)
unset(license_lines)
unset(license_text)
