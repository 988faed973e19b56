# --- window: QML screens, the interface kit, images, the entry ----------------
# Included from app/CMakeLists.txt once relikto_models exists.
find_package(Qt6 6.4 REQUIRED COMPONENTS Quick QuickControls2 Svg DBus Test)

set(RELIKTO_QML
  qml/Main.qml qml/ContentView.qml qml/ToolbarBand.qml qml/HeaderView.qml qml/AppHeading.qml
  qml/SearchingView.qml qml/CleaningView.qml
  qml/LeftoversPlaceView.qml qml/ResultList.qml qml/ResultsFooter.qml qml/ResultView.qml qml/ResultsShortcuts.qml
  qml/ResultsNotices.qml
  qml/CleaningFailuresView.qml qml/KeepAndUndoBar.qml
  qml/PermissionsView.qml qml/PermissionCard.qml qml/GrantPermissionView.qml qml/FullDiskAccessView.qml
  qml/AlertDialog.qml qml/FolderChooserDialog.qml qml/DeleteConfirmation.qml
  qml/StartChoice.qml qml/StartChoiceOption.qml
  qml/places/PlacesSidebar.qml qml/places/PlaceView.qml qml/places/FindingsPlaceView.qml qml/places/FindingsList.qml
  qml/places/FindingRow.qml qml/places/SeverityBadge.qml qml/places/PlaceProgressView.qml
  qml/places/ConfirmDialog.qml qml/places/StopButton.qml qml/places/StoppedNote.qml
)
# The interface kit: one folder, one component per file.
set(RELIKTO_KIT
  kit/VsColors.qml kit/VsType.qml kit/VsCard.qml kit/VsEmptyView.qml kit/VsActionView.qml kit/VsHoverView.qml
  kit/VsInlineButton.qml kit/VsProminentButtonStyle.qml kit/VsFocusRing.qml kit/VsButton.qml kit/VsPickerBackground.qml kit/VsPicker.qml
)
set_source_files_properties(kit/VsColors.qml kit/VsType.qml PROPERTIES QT_QML_SINGLETON_TYPE TRUE)
file(GLOB RELIKTO_IMAGES RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS images/symbols/*.svg images/icons/*.svg)

qt_add_library(relikto_window STATIC)
set_target_properties(relikto_window PROPERTIES AUTOMOC ON)
qt_add_qml_module(relikto_window
  URI Relikto
  VERSION 1.0
  RESOURCE_PREFIX /
  OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/Relikto
  QML_FILES ${RELIKTO_QML} ${RELIKTO_KIT}
  RESOURCES ${RELIKTO_IMAGES}
  SOURCES
    Appearance.cpp Appearance.h
    GraphicsBackend.cpp GraphicsBackend.h
    accessibility/AccessibleItem.cpp accessibility/AccessibleItem.h
    accessibility/ProgressValue.cpp accessibility/ProgressValue.h
    accessibility/QuickAccessibility.cpp accessibility/QuickAccessibility.h
    accessibility/TextFieldAccess.cpp accessibility/TextFieldAccess.h
    accessibility/VisualOrder.cpp accessibility/VisualOrder.h
    ImageProvider.cpp ImageProvider.h
    QmlEngine.cpp QmlEngine.h
    ReliktoApp.cpp ReliktoApp.h
    StartChoiceWindow.cpp StartChoiceWindow.h
    Symbols.cpp Symbols.h
    VolumeOptions.cpp VolumeOptions.h
)
target_include_directories(relikto_window PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(relikto_window PUBLIC relikto_models Qt6::Quick Qt6::QuickControls2 Qt6::Svg Qt6::DBus)

qt_add_executable(relikto main.cpp)
target_compile_definitions(relikto PRIVATE RELIKTO_VERSION="${PROJECT_VERSION}")
target_link_libraries(relikto PRIVATE relikto_window relikto_windowplugin)

# Drives the window without a person: the screenshots tool and the window tests.
add_library(relikto_window_driver STATIC tools/WindowDriver.cpp tools/WindowDriver.h)
target_link_libraries(relikto_window_driver PUBLIC relikto_window Qt6::Test)

qt_add_executable(relikto-screens tools/ScreensMain.cpp)
target_link_libraries(relikto-screens PRIVATE relikto_window_driver relikto_windowplugin)

install(TARGETS relikto RUNTIME DESTINATION bin)
install(FILES packaging/relikto.desktop DESTINATION share/applications)
install(FILES images/icons/relikto.svg DESTINATION share/icons/hicolor/scalable/apps)
