# The AppStream metainfo. Screenshots are listed by web address only, so they
# appear once the project publishes the pictures in docs/ somewhere.
function(quorvel_configure_metainfo output screenshots_url)
  set(QUORVEL_METAINFO_SCREENSHOTS "")
  if(screenshots_url)
    string(CONCAT QUORVEL_METAINFO_SCREENSHOTS
           "  <screenshots>\n"
           "    <screenshot type=\"default\">\n"
           "      <caption>The window with its one button, Clear Ban List</caption>\n"
           "      <image>${screenshots_url}/quorvel-gtk.png</image>\n"
           "    </screenshot>\n"
           "  </screenshots>\n")
  endif()
  configure_file(${PROJECT_SOURCE_DIR}/resources/quorvel.metainfo.xml.in ${output} @ONLY)
endfunction()
