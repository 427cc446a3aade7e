# Installs the build into a fresh folder and checks what landed there: ICON_SIZES
# are the sizes the artwork's table draws the icon at, joined by commas;
# COMMAND is the command's name.
set(root ${BUILD}/install-check)
file(REMOVE_RECURSE ${root})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${root}
                RESULT_VARIABLE failed OUTPUT_QUIET)
if(failed)
  message(FATAL_ERROR "cmake --install failed")
endif()
set(files bin/quorvel bin/quorvel-open share/applications/${APP_ID}.desktop
          share/metainfo/${APP_ID}.metainfo.xml share/man/man1/quorvel.1.gz
          share/doc/quorvel/copyright share/doc/quorvel/changelog.gz
          bin/${COMMAND} share/man/man1/${COMMAND}.1.gz share/doc/${COMMAND}/copyright
          share/doc/${COMMAND}/changelog.gz)
string(REPLACE "," ";" icon_sizes "${ICON_SIZES}")
if(NOT icon_sizes)
  message(FATAL_ERROR "no icon sizes given")
endif()
foreach(size IN LISTS icon_sizes)
  list(APPEND files share/icons/hicolor/${size}x${size}/apps/${APP_ID}.png)
endforeach()
foreach(file IN LISTS files)
  if(NOT EXISTS ${root}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
file(REMOVE_RECURSE ${root})
