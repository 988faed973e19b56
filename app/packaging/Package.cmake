# The Debian package: the application, relikto-cli, their manual pages, the desktop
# entry, the icon, the AppStream metadata, the copyright file and the changelog.
# `cmake --build build/default --target package` writes build/default/relikto_<version>_<arch>.deb;
# scripts/package-check checks it as a distribution would.
if(TARGET relikto-cli)
  install(TARGETS relikto-cli RUNTIME DESTINATION bin)
endif()

# The shipped programs resolve their symbols at start, so their GOT can be read-only.
foreach(program relikto relikto-cli)
  if(TARGET ${program})
    target_link_options(${program} PRIVATE LINKER:-z,relro,-z,now)
  endif()
endforeach()

include(${CMAKE_CURRENT_LIST_DIR}/Manpages.cmake)

install(FILES ${CMAKE_CURRENT_LIST_DIR}/com.relikto.Relikto.metainfo.xml DESTINATION share/metainfo)

# Debian's documentation: the copyright file as it stands, the changelog compressed
# as policy asks (gzip -9, no name or time stamp, so the package builds reproducibly).
set(relikto_changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(
  OUTPUT ${relikto_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
  COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${CMAKE_CURRENT_LIST_DIR}/changelog ${relikto_changelog}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/changelog
  VERBATIM)
add_custom_target(package_changelog ALL DEPENDS ${relikto_changelog})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/copyright ${relikto_changelog} DESTINATION share/doc/relikto)

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "relikto")
set(CPACK_PACKAGE_VENDOR "Relikto")
set(CPACK_PACKAGE_CONTACT "Relikto maintainers <maintainers@relikto.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "finds and deletes what removed macOS applications left behind")
# Wrapped as Debian's control file wants it; a blank line starts a paragraph.
set(CPACK_PACKAGE_DESCRIPTION [=[
Applications removed from a Mac leave their sandbox containers and cache
folders behind, often gigabytes of them. Relikto reads a Mac volume (a Mac
disk mounted on this computer, or a folder holding one), lists the folders
of applications that are no longer installed with their sizes, why each is
a leftover and when anything in it last changed, and deletes the ones you
choose. Nothing outside the volume is read or deleted, and whatever could
not be deleted is named with the reason.

The package holds the Qt 6 application and relikto-cli, the same search
and deletion for scripts and terminals, with JSON output; relikto-cli also
finds the data that removed Flatpak applications left on this computer.]=])
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "utils")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# Loaded at run time, so dpkg-shlibdeps cannot see them: QML modules and Qt plugins.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtquick, qml6-module-qtquick-controls, qml6-module-qtquick-templates, qml6-module-qtquick-layouts, qml6-module-qtquick-dialogs, qml6-module-qtquick-window, qml6-module-qtqml-workerscript, qml6-module-qt-labs-folderlistmodel, qt6-qpa-plugins, qt6-image-formats-plugins")
include(CPack)
