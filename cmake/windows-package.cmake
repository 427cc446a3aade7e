# The zip for Windows users: Quorvel.exe, what to do with it, and the licence,
# the text files with CR LF endings so that every Notepad shows their lines.
set(readme ${CMAKE_BINARY_DIR}/README.txt)
set(licence ${CMAKE_BINARY_DIR}/LICENSE.txt)
configure_file(${PROJECT_SOURCE_DIR}/resources/README.txt ${readme} @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE ${licence} @ONLY NEWLINE_STYLE CRLF)
install(FILES ${readme} ${licence} DESTINATION .)

# Quorvel.exe is linked stripped: the zip holds the very file the tests check.
set(CPACK_STRIP_FILES OFF)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME "Quorvel-${QUORVEL_DISPLAY_VERSION}-win32")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
