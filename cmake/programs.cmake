# How a program of Quorvel's is built and installed, once for all of them.

# Each function and datum in a section of its own, so that a program's
# --gc-sections drops what nothing calls.
function(quorvel_own_sections target)
  target_compile_options(${target} PRIVATE -ffunction-sections -fdata-sections)
endfunction()

# Installed among the system's programs. A stripped install (as cpack makes)
# also drops the compiler's notes. The component is the default one unless given.
function(quorvel_install_stripped target)
  set(component ${CMAKE_INSTALL_DEFAULT_COMPONENT_NAME})
  if(ARGC GREATER 1)
    set(component ${ARGV1})
  endif()
  include(GNUInstallDirs)
  install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
  set(installed "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/$<TARGET_FILE_NAME:${target}>")
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
    \"${installed}\" COMMAND_ERROR_IS_FATAL ANY)
endif()" COMPONENT ${component})
endfunction()

if(NOT WIN32)
  return()
endif()
include(${CMAKE_CURRENT_LIST_DIR}/windows-resources.cmake)

# A Windows program: the resource script resources/TEMPLATE.rc.in with the
# manifest TEMPLATE.manifest.in, Quorvel's icon and a version record of NAME
# and DESCRIPTION; RESOURCE_DEPENDS are further files the script takes in.
# Symbols stay in the build tree; users get the small file.
#   quorvel_windows_program(target [WIN32] TEMPLATE t NAME n DESCRIPTION d
#                           SOURCES s... [RESOURCE_DEPENDS f...])
function(quorvel_windows_program target)
  cmake_parse_arguments(PARSE_ARGV 1 arg WIN32 "TEMPLATE;NAME;DESCRIPTION"
                        "SOURCES;RESOURCE_DEPENDS")
  set(resources ${PROJECT_SOURCE_DIR}/resources)
  set(built ${CMAKE_CURRENT_BINARY_DIR})
  # The names the script's template gives them.
  set(manifest ${built}/${arg_TEMPLATE}.manifest)
  set(icon_image ${built}/${arg_TEMPLATE}-icon-image.bin)
  set(icon_group ${built}/${arg_TEMPLATE}-icon-group.bin)
  set(script ${built}/${arg_TEMPLATE}.rc)
  configure_file(${resources}/${arg_TEMPLATE}.manifest.in ${manifest} @ONLY)
  configure_file(${resources}/${arg_TEMPLATE}.rc.in ${script} @ONLY)
  quorvel_version_record(${built}/version.rc ${arg_NAME} ${arg_DESCRIPTION})
  quorvel_icon_pieces(${icon_image} ${icon_group})
  set(taken_in ${icon_image} ${icon_group} ${manifest} ${built}/version.rc ${arg_RESOURCE_DEPENDS})
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${taken_in}")
  set(subsystem "")
  if(arg_WIN32)
    set(subsystem WIN32)
  endif()
  add_executable(${target} ${subsystem} ${arg_SOURCES} ${script})
  target_include_directories(${target} PRIVATE ${QUORVEL_ARTWORK_DIR})  # the resource ids
  quorvel_own_sections(${target})
  target_link_options(${target} PRIVATE -municode -Wl,--gc-sections
                      $<$<CONFIG:MinSizeRel,Release>:-s>)
  quorvel_strict_warnings(${target})
endfunction()
