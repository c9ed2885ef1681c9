# SPDX-License-Identifier: MIT
# Read by cpack for each generator (CPACK_PROJECT_CONFIG_FILE). The Debian packages' descriptions
# carry their own synopsis lines: CPack would otherwise put the project's summary, the same for
# both packages, in front of each.
if(CPACK_GENERATOR STREQUAL "DEB")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
  # The multiarch folder (usr/lib/<triplet>) is what GNUInstallDirs gives for the prefix /usr.
  if(NOT CPACK_WINTEXT_INSTALL_PREFIX STREQUAL "/usr")
    message(WARNING "This build was configured for ${CPACK_WINTEXT_INSTALL_PREFIX}, so its Debian "
                    "packages put the library into usr/lib rather than the multiarch folder. "
                    "Make the packages from the package preset (CMAKE_INSTALL_PREFIX=/usr).")
  endif()
endif()
