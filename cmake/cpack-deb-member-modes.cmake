# Run by cpack on the finished .deb: cpack gives the archive's members
# (debian-binary, control.tar.gz, data.tar.gz) the modes their temporary files
# had under the builder's umask. Each member is a file of the package, 0644.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" end)
  set(header 8)  # after "!<arch>\n"; each member has a 60-byte header
  while(header LESS end)
    file(READ "${package}" fields OFFSET ${header} LIMIT 60)
    string(SUBSTRING "${fields}" 40 8 mode)
    string(SUBSTRING "${fields}" 48 10 size)
    string(STRIP "${size}" size)
    if(NOT mode STREQUAL "100644  ")
      math(EXPR at "${header} + 40")
      execute_process(COMMAND printf "100644  "
                      COMMAND dd "of=${package}" bs=1 seek=${at} conv=notrunc status=none
                      COMMAND_ERROR_IS_FATAL ANY)
    endif()
    math(EXPR header "${header} + 60 + ${size} + ${size} % 2")  # members start on even bytes
  endwhile()
endforeach()
