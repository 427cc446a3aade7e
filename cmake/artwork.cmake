# The artwork's facts and the form's geometry, written from their tables at
# configure time: the form's boxes for form.h, resource ids and script, the GTK
# bundle's list, the drawings for the code, and the lists the build and its
# tests read (QUORVEL_APP_ICON_SIZES...).
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QUORVEL_ARTWORK_DIR ${CMAKE_BINARY_DIR}/artwork)
set(artwork_table ${PROJECT_SOURCE_DIR}/resources/artwork.py)
execute_process(COMMAND ${Python3_EXECUTABLE} ${artwork_table} ${QUORVEL_ARTWORK_DIR}
                COMMAND_ERROR_IS_FATAL ANY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${artwork_table}
             ${PROJECT_SOURCE_DIR}/resources/form.py)
include(${QUORVEL_ARTWORK_DIR}/artwork.cmake)
