# Installation and the Debian package (cpack -G DEB in the build folder).
include(GNUInstallDirs)

install(TARGETS piecework RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Registers the ODBC driver name for the package's maintainer scripts.
install(PROGRAMS packaging/odbc-driver DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/piecework)
install(FILES packaging/piecework.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY packaging/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page and the changelog are installed compressed, as Debian keeps them.
file(STRINGS packaging/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^piecework \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog does not begin with an entry for version ${PROJECT_VERSION}")
endif()
configure_file(packaging/piecework.1.in packaging/piecework.1 @ONLY)
configure_file(packaging/changelog packaging/changelog COPYONLY)
set(compressed_docs)
foreach(doc IN ITEMS piecework.1 changelog)
  set(path ${CMAKE_CURRENT_BINARY_DIR}/packaging/${doc})
  add_custom_command(OUTPUT ${path}.gz COMMAND gzip -9nkf ${path} DEPENDS ${path})
  list(APPEND compressed_docs ${path}.gz)
endforeach()
add_custom_target(compressed_docs ALL DEPENDS ${compressed_docs})
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/piecework.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The statements a site runs once to create the roles of site mode.
install(FILES ${PROJECT_SOURCE_DIR}/db/site-roles.sql DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The program's own schema, for an administrator to apply where the program's role may not create it,
# and the guards of closed months for sites that write the enterprise tables with other tools.
install(DIRECTORY ${PROJECT_SOURCE_DIR}/db/steps ${PROJECT_SOURCE_DIR}/db/dba DESTINATION ${CMAKE_INSTALL_DOCDIR}
        FILES_MATCHING PATTERN "*.sql")

set(CPACK_PACKAGE_NAME piecework)
set(CPACK_PACKAGE_VENDOR "Piecework maintainers")
set(CPACK_PACKAGE_CONTACT "Piecework maintainers <maintainers@piecework.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "piece-rate production accounting client")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Desktop client for the piece-rate production accounting of a plant: the\n"
    "production journal of each day and shift, the reference lists behind it,\n"
    "monthly timesheets and period reports with preview, printing and spreadsheet\n"
    "export. It works on a shared PostgreSQL database through the psqlODBC driver.")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # piecework_<version>_amd64.deb
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The linked libraries come from dpkg-shlibdeps (the driver manager libodbc2 among them); what is
# loaded at run time is named here: the Qt SQL plugin and the driver behind the connection, the fonts
# of the windows and printed reports (Cyrillic, Arial-compatible) and the Russian texts of Qt's
# standard dialogs. The driver manager's command-line tools (unixodbc) are not needed.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-odbc, odbc-postgresql, fonts-dejavu-core, fonts-liberation, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst
    ${PROJECT_SOURCE_DIR}/packaging/debian/prerm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
