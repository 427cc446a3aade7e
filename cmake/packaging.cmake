# Packages for users: on Linux a .deb of the GTK program and one of the
# command, on Windows a .zip of Quorvel.exe and quorvel-clear.exe with a
# README for users and the licence.
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "${QUORVEL_COMPANY}")
set(CPACK_PACKAGE_VERSION "${QUORVEL_DISPLAY_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${QUORVEL_FILE_DESCRIPTION}")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack-directory-modes.cmake)

# Every file in a package carries the release's time unless SOURCE_DATE_EPOCH,
# read by cpack, says otherwise. Zip stores local time: it is UTC for all.
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_BINARY_DIR}/cpack-release-time.cmake)
file(CONFIGURE OUTPUT ${CPACK_PROJECT_CONFIG_FILE} @ONLY CONTENT [[
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  set(ENV{SOURCE_DATE_EPOCH} @QUORVEL_RELEASE_EPOCH@)
endif()
set(ENV{TZ} UTC)
]])

if(WIN32)
  include(cmake/windows-package.cmake)
else()
  include(cmake/debian-package.cmake)
endif()
include(CPack)
