# The .deb, and the documents a Linux install carries: changelog, copyright,
# manual page. Compressed without names or times (gzip -n) so that two builds
# give the same bytes.
include(GNUInstallDirs)
set(docs ${CMAKE_BINARY_DIR}/docs)
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/quorvel)  # named for the package
file(MAKE_DIRECTORY ${docs})

# A changelog entry must be signed "name <address>". Until the maintainer has
# an address, it is one in the .invalid domain, which never reaches anyone.
set(QUORVEL_CHANGELOG_SIGNATURE "${QUORVEL_MAINTAINER}")
if(NOT QUORVEL_MAINTAINER MATCHES "<.*>$")
  string(APPEND QUORVEL_CHANGELOG_SIGNATURE " <nobody@quorvel.invalid>")
endif()
configure_file(${QUORVEL_CHANGELOG} ${docs}/changelog @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/resources/quorvel.1.in ${docs}/quorvel.1 @ONLY)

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

set(compressed ${docs}/changelog.gz ${docs}/quorvel.1.gz)
foreach(file IN LISTS compressed)
  string(REGEX REPLACE "\\.gz$" "" plain ${file})
  add_custom_command(OUTPUT ${file} COMMAND gzip -9nc ${plain} > ${file} DEPENDS ${plain}
                     COMMENT "Compressing ${plain}")
endforeach()
add_custom_target(linux_docs ALL DEPENDS ${compressed})
file(CREATE_LINK quorvel.1.gz ${docs}/quorvel-open.1.gz SYMBOLIC)  # one page for both

install(FILES ${docs}/changelog.gz ${docs}/copyright DESTINATION ${doc_dir})
install(FILES ${docs}/quorvel.1.gz ${docs}/quorvel-open.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${QUORVEL_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_POST_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/cmake/cpack-deb-member-modes.cmake)
set(CPACK_STRIP_FILES ON)
# The library dependencies, GTK's among them, as dpkg-shlibdeps finds them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION "\
${QUORVEL_DESCRIPTION}. Its one window has one
button, Clear Ban List: a click rewrites the server's ban list,
fps/server/ipBanList.CS, so that it holds no bans. It writes nothing
else and never reads the old list.

Quorvel works in the folder it is started in: started from the menu, it
asks for the game's folder (BlockLand0002) first; from a terminal, run
quorvel-open with that folder. Stop the server first: a running server
writes its list back when it shuts down.")
