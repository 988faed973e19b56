#pragma once
// The window that asks what to clean before the main window exists (see
// models/StartChoiceModel.h): its model, the folder dialog behind "Choose a folder…"
// (installed as the platform's folder chooser while it lives) and its QML window,
// loaded from the "Relikto" module. Once a choice is made the caller installs the
// model's context, makes the application and drops this object, closing its window.
// GUI thread only; make it after the QGuiApplication.
#include <QObject>
#include <memory>
#include <vector>

#include "fundora/volumes/MountedMacVolumes.h"

class QQmlApplicationEngine;
class QQuickWindow;

namespace relikto {

class Appearance;
class AppStrings;
class FolderChooserBridge;
class StartChoiceModel;

class StartChoiceWindow final : public QObject {
    Q_OBJECT
public:
    explicit StartChoiceWindow(std::vector<fundora::volumes::MountedMacVolume> volumes, QObject* parent = nullptr);
    ~StartChoiceWindow() override;

    // Loads the window; false (with QML's messages on standard error) when it failed.
    bool load();
    QQuickWindow* window() const;
    StartChoiceModel& model() const { return *model_; }
    FolderChooserBridge& folderChooser() const { return *folderChooser_; }

private:
    std::shared_ptr<FolderChooserBridge> folderChooser_;
    std::unique_ptr<Appearance> appearance_;
    std::unique_ptr<AppStrings> strings_;
    std::unique_ptr<StartChoiceModel> model_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
};

}  // namespace relikto
