# SPDX-License-Identifier: MIT
# The version header, the install rules (headers, the library, a CMake package and a pkg-config
# file, the licence and the documents) and the packages that CPack makes from them: libwintext1
# and libwintext-dev on Linux (cmake/WintextDebian.cmake), a .zip of the DLL on Windows. The test
# build of the library (wintext_testhooks) is never installed.
#
# Components: runtime (the shared library), development (headers, the .so link or the import
# library and wintext.def, a static library, the CMake and pkg-config files), documentation.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The version lives once, in project(); the build's include directory carries it to the code.
set(WINTEXT_GENERATED_INCLUDE_DIR ${PROJECT_BINARY_DIR}/include)
configure_file(${CMAKE_CURRENT_LIST_DIR}/templates/version.h.in
               ${WINTEXT_GENERATED_INCLUDE_DIR}/wintext/version.h @ONLY)
foreach(target wintext wintext_testhooks)
  if(TARGET ${target})
    target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${WINTEXT_GENERATED_INCLUDE_DIR}>)
  endif()
endforeach()

if(NOT WINTEXT_INSTALL)
  return()
endif()

set(WINTEXT_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/wintext)

install(TARGETS wintext EXPORT wintextTargets
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/wintext ${WINTEXT_GENERATED_INCLUDE_DIR}/wintext
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} COMPONENT development
  FILES_MATCHING PATTERN "*.h")
if(WIN32 AND WINTEXT_BUILD_SHARED)
  # Beside the import library: other toolchains make their own from it.
  install(FILES ${PROJECT_BINARY_DIR}/wintext.def DESTINATION ${CMAKE_INSTALL_LIBDIR}
          COMPONENT development)
endif()

# CMake package: wintext::wintext, with a version file that accepts requests for the same major
# version (the SONAME changes with it).
install(EXPORT wintextTargets NAMESPACE wintext:: DESTINATION ${WINTEXT_CMAKE_DIR}
  COMPONENT development)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/templates/wintextConfig.cmake.in
  ${PROJECT_BINARY_DIR}/wintextConfig.cmake INSTALL_DESTINATION ${WINTEXT_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/wintextConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/wintextConfig.cmake ${PROJECT_BINARY_DIR}/wintextConfigVersion.cmake
  DESTINATION ${WINTEXT_CMAKE_DIR} COMPONENT development)

# pkg-config: the prefix is found from the .pc file's own place, so the installed tree (and the
# .deb, which installs under /usr) can be moved.
set(WINTEXT_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
file(RELATIVE_PATH WINTEXT_PC_TO_PREFIX /prefix/${WINTEXT_PC_DIR} /prefix)
string(REGEX REPLACE "/$" "" WINTEXT_PC_TO_PREFIX "${WINTEXT_PC_TO_PREFIX}")
# A static library's users compile with WINTEXT_STATIC, as the CMake target tells its users.
if(WINTEXT_BUILD_SHARED)
  set(WINTEXT_PC_CFLAGS "")
else()
  set(WINTEXT_PC_CFLAGS " -DWINTEXT_STATIC")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/templates/wintext.pc.in ${PROJECT_BINARY_DIR}/wintext.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/wintext.pc DESTINATION ${WINTEXT_PC_DIR} COMPONENT development)

set(WINTEXT_DOC_FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/CHANGELOG.md
    ${PROJECT_SOURCE_DIR}/docs/api.md)
install(FILES ${WINTEXT_DOC_FILES} DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT documentation)
if(WIN32)
  # At the top of the Windows package, where a Windows user looks for it.
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT documentation)
else()
  install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DOCDIR}
          COMPONENT documentation)
endif()

if(NOT WINTEXT_TOP_LEVEL)
  return()
endif()

# Packages. `cpack` in the build directory makes them from the rules above.
set(CPACK_PACKAGE_NAME wintext)
set(CPACK_PACKAGE_VENDOR "wintext developers")
set(CPACK_PACKAGE_CONTACT "wintext developers <wintext@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY wintext)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
# The packages carry stripped binaries, whatever the build type.
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build/;/out/;/\\\\.git/")
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  # Named by architecture, as Windows names them: win32 for 32-bit x86, win64 for x86-64.
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(CPACK_PACKAGE_FILE_NAME wintext-${PROJECT_VERSION}-win32)
  else()
    set(CPACK_PACKAGE_FILE_NAME wintext-${PROJECT_VERSION}-win64)
  endif()
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  include(${CMAKE_CURRENT_LIST_DIR}/WintextDebian.cmake)
endif()
# For the package checks (tests/package): include(CPack) leaves the source package's values.
set(WINTEXT_PACKAGE_GENERATOR ${CPACK_GENERATOR})
set(WINTEXT_PACKAGE_FILE_NAME ${CPACK_PACKAGE_FILE_NAME})
include(CPack)
