#pragma once
// The application: its long-lived models (settings, and MainModel with the grants and
// the three places: LeftoversModel, CleanupModel, PrivacyModel and PlacesModel choosing
// among them), the
// platform services it installs on Qt (main queue, timers, the folder dialog behind
// the folder chooser) and its one window, loaded from the "Relikto" QML module.
//
// Make it on the GUI thread after the QGuiApplication and after the process context
// (volume root, home) is installed; it lives until the process ends, or until the
// volume goes away (main drops it then and asks the start choice again). On the window's
// first appearance the review schedule is asked once (there is no store here, so
// nothing is shown). Closing the window ends the event loop.
#include <QObject>
#include <memory>

class QQmlApplicationEngine;
class QQuickWindow;

namespace relikto {

class Appearance;
class FolderChooserBridge;
class MainModel;
class SettingsModel;
class AppStrings;
class LeftoversModel;
class CleanupModel;
class PrivacyModel;
class PlacesModel;

class ReliktoApp final : public QObject {
    Q_OBJECT
    // The major macOS version of the volume (size limits, legacy screens, the fourth card).
    Q_PROPERTY(int macVersion READ macVersion CONSTANT)
public:
    explicit ReliktoApp(QObject* parent = nullptr);
    ~ReliktoApp() override;

    // Loads the window; false (with QML's messages on standard error) when it failed.
    bool load();

    QQuickWindow* window() const;
    QQmlApplicationEngine& engine() const { return *engine_; }
    MainModel& mainModel() const { return *mainModel_; }
    // The main model's places.
    LeftoversModel& leftovers() const;
    CleanupModel& cleanupModel() const;
    PrivacyModel& privacyModel() const;
    PlacesModel& places() const;
    SettingsModel& settings() const { return *settings_; }
    Appearance& appearance() const { return *appearance_; }
    FolderChooserBridge& folderChooser() const { return *folderChooser_; }
    int macVersion() const;

    static constexpr const char* kBundleIdentifier = "com.relikto.Relikto";

private:
    void windowAppeared();

    std::shared_ptr<FolderChooserBridge> folderChooser_;
    std::unique_ptr<Appearance> appearance_;
    std::unique_ptr<AppStrings> strings_;
    std::unique_ptr<SettingsModel> settings_;
    std::unique_ptr<MainModel> mainModel_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    bool appeared_ = false;
};

}  // namespace relikto
