# The package's copyright file in Debian's machine-readable format, made from LICENSE so
# that the licence's holders and text are written down once: the text becomes the
# indented paragraph the format wants, a blank line in it a lone " .".
set(licenceFile ${PROJECT_SOURCE_DIR}/LICENSE)
file(READ ${licenceFile} licence)
string(REGEX MATCH "Copyright \\(c\\) ([^\n]+)" _ "${licence}")
set(licenceHolders ${CMAKE_MATCH_1})
string(FIND "${licence}" "Permission" start)
string(SUBSTRING "${licence}" ${start} -1 licenceText)
string(STRIP "${licenceText}" licenceText)
string(REPLACE "\n\n" "\n.\n" licenceText "${licenceText}")
string(REPLACE "\n" "\n " licenceText " ${licenceText}")
configure_file(copyright.in ${CMAKE_CURRENT_BINARY_DIR}/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${licenceFile})
