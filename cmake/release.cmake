# What makes two builds of the same source the same bytes, and what Debian
# asks of a program it ships.

# The latest changelog entry dates the release and, where SOURCE_DATE_EPOCH
# is not set, every file in the packages; its version is the project's
# (cmake/version.cmake). A source tree without git builds the same bytes.
set(QUORVEL_CHANGELOG ${PROJECT_SOURCE_DIR}/resources/changelog.in)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${QUORVEL_CHANGELOG})
file(STRINGS ${QUORVEL_CHANGELOG} trailer LIMIT_COUNT 1 REGEX "^ -- ")
string(REGEX REPLACE "^ -- .*  " "" changed "${trailer}")
execute_process(COMMAND date -u -d "${changed}" +%s OUTPUT_VARIABLE QUORVEL_RELEASE_EPOCH
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND date -u -d @${QUORVEL_RELEASE_EPOCH} +%F
                OUTPUT_VARIABLE QUORVEL_RELEASE_DATE OUTPUT_STRIP_TRAILING_WHITESPACE
                COMMAND_ERROR_IS_FATAL ANY)

# No path of the machine that built it: sources and build tree are named
# relative to the top of the source tree. The later map wins, so the build
# tree, which may lie inside the source tree, comes second.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}=.
                    -ffile-prefix-map=${PROJECT_BINARY_DIR}=./build)
if(WIN32)
  add_link_options(-Wl,--no-insert-timestamp)  # the PE header's link time
endif()

# Debian's hardening flags on the Linux build, all of them. Optimisation and
# debug information stay with the build type, paths with the maps above.
if(NOT WIN32)
  option(QUORVEL_HARDENING "Build with Debian's hardening flags from dpkg-buildflags" ON)
endif()
if(QUORVEL_HARDENING)
  find_program(DPKG_BUILDFLAGS dpkg-buildflags REQUIRED)
  function(quorvel_buildflags name out)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env
              "DEB_BUILD_MAINT_OPTIONS=hardening=+all reproducible=-fixfilepath,-fixdebugpath"
              ${DPKG_BUILDFLAGS} --get ${name}
      OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags EXCLUDE REGEX "^-(g|O.?)$")
    set(${out} ${flags} PARENT_SCOPE)
  endfunction()
  quorvel_buildflags(CPPFLAGS cppflags)
  quorvel_buildflags(CFLAGS cflags)
  quorvel_buildflags(CXXFLAGS cxxflags)
  quorvel_buildflags(LDFLAGS ldflags)
  add_compile_options(${cppflags} "$<$<COMPILE_LANGUAGE:C>:${cflags}>"
                      "$<$<COMPILE_LANGUAGE:CXX>:${cxxflags}>")
  add_link_options(${ldflags})
endif()
