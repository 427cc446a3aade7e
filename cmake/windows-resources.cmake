# What every Windows program of Quorvel's carries: the icon split into the
# pieces Windows stores, and a version record naming the program.
function(quorvel_icon_pieces image group)
  set(resources ${PROJECT_SOURCE_DIR}/resources)
  add_custom_command(
    OUTPUT ${image} ${group}
    COMMAND ${Python3_EXECUTABLE} ${resources}/split_icon.py ${resources}/quorvel.ico
            ${QUORVEL_ICON_IMAGE_ID} ${image} ${group}
    DEPENDS ${resources}/quorvel.ico ${resources}/split_icon.py
    COMMENT "Laying out the icon resources")
endfunction()
function(quorvel_version_record output program_name program_description)
  set(QUORVEL_PROGRAM_NAME ${program_name})
  set(QUORVEL_PROGRAM_DESCRIPTION ${program_description})
  configure_file(${PROJECT_SOURCE_DIR}/resources/version.rc.in ${output} @ONLY)
endfunction()
