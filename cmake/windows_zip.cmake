# The Windows zip, loomledger-<version>-win64.zip: the program, a README for
# Windows users and the manual as plain text, as it reads for Windows (the
# page's W register), with Windows line ends.
find_program(GROFF_EXECUTABLE groff REQUIRED)
set(windows_manual ${PROJECT_BINARY_DIR}/MANUAL.txt)
set(windows_readme ${PROJECT_BINARY_DIR}/README.txt)
add_custom_command(
  OUTPUT ${windows_manual} ${windows_readme}
  COMMAND sh -c "'${GROFF_EXECUTABLE}' -man -rW1 -Tascii -P-cbou '${PROJECT_SOURCE_DIR}/doc/loomledger.1' | sed 's/$/\\r/' > '${windows_manual}'"
  COMMAND sh -c "sed 's/$/\\r/' '${PROJECT_SOURCE_DIR}/doc/README-windows.txt' > '${windows_readme}'"
  DEPENDS ${PROJECT_SOURCE_DIR}/doc/loomledger.1 ${PROJECT_SOURCE_DIR}/doc/README-windows.txt
  VERBATIM)
add_custom_target(windows_documents ALL DEPENDS ${windows_manual} ${windows_readme})
install(FILES ${windows_readme} ${windows_manual} DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME loomledger-${PROJECT_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
