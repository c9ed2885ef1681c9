# SPDX-License-Identifier: MIT
# Read by cpack for each generator (CPACK_PROJECT_CONFIG_FILE). The Debian packages' descriptions
# carry their own synopsis lines: CPack would otherwise put the project's summary, the same for
# both packages, in front of each.
if(CPACK_GENERATOR STREQUAL "DEB")
  unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
endif()
