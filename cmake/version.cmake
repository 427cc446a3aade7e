# The release is named once, by the latest changelog entry ("quorvel (1.00)"):
# the project's version, the version record, the manifest, the packages and
# the documents are all made from it.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../resources/changelog.in heading LIMIT_COUNT 1
     REGEX "^quorvel \\(")
if(NOT heading MATCHES "^quorvel \\(([0-9]+)\\.([0-9]+)\\)")
  message(FATAL_ERROR "the latest changelog entry names no version MAJOR.MINOR: ${heading}")
endif()
set(QUORVEL_DISPLAY_VERSION "${CMAKE_MATCH_1}.${CMAKE_MATCH_2}")
# "1.00" is release 1.0: the minor number without its leading zeros.
math(EXPR quorvel_version_major "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^0+([0-9])" "\\1" quorvel_version_minor "${CMAKE_MATCH_2}")
set(QUORVEL_VERSION "${quorvel_version_major}.${quorvel_version_minor}.0")
