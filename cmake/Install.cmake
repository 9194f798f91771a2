# Installed layout: the programs with their Ayarlar/ and Rapor/ under lib/ardemo (where the
# programs look for them beside themselves), the two commands on the PATH, a menu entry.
set(ARDEMO_INSTALL_DIR lib/ardemo)
install(TARGETS ardemo ardemo-admin RUNTIME DESTINATION ${ARDEMO_INSTALL_DIR})
install(FILES ${ARDEMO_DEFAULT_TEMPLATES} DESTINATION ${ARDEMO_INSTALL_DIR}/Rapor)
install(DIRECTORY DESTINATION ${ARDEMO_INSTALL_DIR}/Ayarlar)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/pathlinks)
foreach(program ardemo ardemo-admin)
  file(CREATE_LINK ../lib/ardemo/${program} ${CMAKE_BINARY_DIR}/pathlinks/${program} SYMBOLIC)
  install(FILES ${CMAKE_BINARY_DIR}/pathlinks/${program} DESTINATION bin)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/ardemo.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/resources/desktop/ardemo.svg
  DESTINATION share/icons/hicolor/scalable/apps)

# bash scripts/package: a Debian package of the above.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ardemo)
set(CPACK_PACKAGE_VENDOR "Kavro Yazılım")
set(CPACK_PACKAGE_CONTACT "Kavro Yazılım <destek@ardemo.com.tr>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Front-desk program for hotels in Turkey")
set(CPACK_PACKAGE_DESCRIPTION
  "The guest register in Firebird databases, lists, check-in and check-out, Excel export,\
 printed reports and the daily police notification file, with the command-line tool\
 ardemo-admin. The user interface is in Turkish.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.ardemo.com.tr")
# The libraries the programs link come from dpkg-shlibdeps; what is loaded at run time is named
# here: the embedded Firebird engine, Qt's window-system and picture plugins, the OCR language.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "firebird3.0-server-core, qt6-qpa-plugins, libqt6svg6, tesseract-ocr-eng")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n, qt6-image-formats-plugins, fonts-dejavu-core")
include(CPack)
