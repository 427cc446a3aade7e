# The two .debs, and the documents a Linux install carries: changelog,
# copyright, manual pages. Compressed without names or times (gzip -n) so that
# two builds give the same bytes. A host without a display takes the command
# alone: its package needs the C++ run time only, and neither package needs
# the other's files.
include(GNUInstallDirs)
set(docs ${CMAKE_BINARY_DIR}/docs)
file(MAKE_DIRECTORY ${docs})

# A changelog entry must be signed "name <address>". Until the maintainer has
# an address, it is one in the .invalid domain, which never reaches anyone.
set(QUORVEL_CHANGELOG_SIGNATURE "${QUORVEL_MAINTAINER}")
if(NOT QUORVEL_MAINTAINER MATCHES "<.*>$")
  string(APPEND QUORVEL_CHANGELOG_SIGNATURE " <nobody@quorvel.invalid>")
endif()
configure_file(${QUORVEL_CHANGELOG} ${docs}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/quorvel.1.in ${docs}/quorvel.1 @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/quorvel-clear.1.in ${docs}/${QUORVEL_COMMAND}.1 @ONLY)

# The licence in Debian's machine-readable form, its text taken from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE licence)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${licence}")
set(holders "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*\n\n(Permission)" "\\1" terms "${licence}")
string(STRIP "${terms}" terms)
string(REGEX REPLACE "\n\n" "\n.\n" terms "${terms}")
string(REGEX REPLACE "\n" "\n " terms "${terms}")
file(WRITE ${docs}/copyright
     "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
     "Upstream-Name: Quorvel\n\nFiles: *\nCopyright: ${holders}\nLicense: Expat\n\n"
     "License: Expat\n ${terms}\n")

set(compressed ${docs}/changelog.gz ${docs}/quorvel.1.gz ${docs}/${QUORVEL_COMMAND}.1.gz)
foreach(file IN LISTS compressed)
  string(REGEX REPLACE "\\.gz$" "" plain ${file})
  add_custom_command(OUTPUT ${file} COMMAND gzip -9nc ${plain} > ${file} DEPENDS ${plain}
                     COMMENT "Compressing ${plain}")
endforeach()
add_custom_target(linux_docs ALL DEPENDS ${compressed})
file(CREATE_LINK quorvel.1.gz ${docs}/quorvel-open.1.gz SYMBOLIC)  # one page for both

# Each package's documents lie in a folder named for it.
install(FILES ${docs}/changelog.gz ${docs}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quorvel COMPONENT window)
install(FILES ${docs}/changelog.gz ${docs}/copyright
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${QUORVEL_COMMAND} COMPONENT command)
install(FILES ${docs}/quorvel.1.gz ${docs}/quorvel-open.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT window)
install(FILES ${docs}/${QUORVEL_COMMAND}.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
        COMPONENT command)

set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
if(QUORVEL_WINDOW)
  set(CPACK_COMPONENTS_ALL window command)
else()
  set(CPACK_COMPONENTS_ALL command)  # a command-only build makes the command's .deb alone
endif()
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME quorvel)
set(CPACK_DEBIAN_COMMAND_PACKAGE_NAME ${QUORVEL_COMMAND})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack-deb-member-modes.cmake)
set(CPACK_STRIP_FILES ON)
# The library dependencies, GTK's among them, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Each description's first line is its package's synopsis: no summary is
# shared for cpack to put before both.
unset(CPACK_PACKAGE_DESCRIPTION_SUMMARY)
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "\
${QUORVEL_FILE_DESCRIPTION}
${QUORVEL_DESCRIPTION}. Its one window has one
button, Clear Ban List: a click rewrites the server's ban list,
fps/server/ipBanList.CS, so that it holds no bans. It writes nothing
else and never reads the old list.

Quorvel works in the folder it is started in: started from the menu, it
asks for the game's folder (BlockLand0002) first; from a terminal, run
quorvel-open with that folder. Stop the server first: a running server
writes its list back when it shuts down.")
set(CPACK_DEBIAN_COMMAND_DESCRIPTION "\
${QUORVEL_COMMAND_DESCRIPTION}
${QUORVEL_COMMAND} clears the ban list of a BlockLand game server from a
command line, on a host without a display as well: for each game folder
given (BlockLand0002, or the current folder when none is), it rewrites
fps/server/ipBanList.CS so that it holds no bans, writes nothing else
and never reads the old list. It needs the C++ run time only.

Stop the server first: a running server writes its list back when it
shuts down. Run from a shell, from cron, or before a service starts the
server, it names each list cleared and ends with status 1 when any was
not.")
