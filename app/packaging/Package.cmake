# The Debian package: the application, relikto-cli, the desktop entry and the icon.
# `cmake --build build/default --target package` writes build/default/relikto_<version>_<arch>.deb.
if(TARGET relikto-cli)
  install(TARGETS relikto-cli RUNTIME DESTINATION bin)
endif()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "relikto")
set(CPACK_PACKAGE_VENDOR "Relikto")
set(CPACK_PACKAGE_CONTACT "Relikto maintainers <maintainers@relikto.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Finds and deletes what removed macOS applications left behind")
set(CPACK_PACKAGE_DESCRIPTION
    "Relikto lists the sandbox containers and cache folders of applications that are no longer installed on a Mac volume, with their sizes, and deletes the ones you choose.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: QML modules and Qt plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-dialogs, qml6-module-qtquick-window, qml6-module-qtqml-workerscript, qml6-module-qt-labs-folderlistmodel, qt6-qpa-plugins, qt6-image-formats-plugins")
include(CPack)
