#pragma once
// The window's first question when it is not told where to look: this computer (the
// Flatpak leftovers in the person's home; no folder grants) or a Mac volume — one of
// those mounted here (fundora::volumes), or a folder the person chooses. The choice is
// remembered in the settings ("StartSource": "this-computer" or the volume's folder)
// and offered first the next time.
//
// A Mac volume is looked at for one of its own users, never for this computer's user
// (fundora/volumes/VolumeHomes.h): its only home is taken; when it has several,
// `homes` lists them and chooseHome() picks one (remembered per volume, "StartHomes",
// and marked lastUsed the next time); a volume without a home is refused with
// `folderError` and the reason. Every new choice clears the previous error. The volume
// "/" keeps this process's home.
//
// After a choice, context() is the process context to install and chosen() is
// emitted once; nothing is installed here. GUI thread only.
#include <optional>
#include <string>
#include <vector>

#include <QObject>
#include <QString>
#include <QVariantList>

#include "fundora/platform/ProcessContext.h"
#include "fundora/volumes/MountedMacVolumes.h"

namespace relikto {

class StartChoiceModel : public QObject {
    Q_OBJECT
    // The Mac volumes to offer: [{name, path, fileSystem, readOnly}], the remembered
    // folder among them even when it is not a mount of its own.
    Q_PROPERTY(QVariantList volumes READ volumes CONSTANT)
    // "this-computer", a volume's path, or "" when nothing was chosen before.
    Q_PROPERTY(QString remembered READ remembered CONSTANT)
    Q_PROPERTY(QString folderError READ folderError NOTIFY folderErrorChanged)
    // The homes of the volume being chosen, when it has several: [{name, lastUsed}]
    // (names shown as text; chooseHome takes the index). Empty otherwise.
    Q_PROPERTY(QVariantList homes READ homes NOTIFY homesChanged)
    // The path of the volume whose homes are listed; whether there were more homes.
    Q_PROPERTY(QString homesVolume READ homesVolume NOTIFY homesChanged)
    Q_PROPERTY(bool homesMore READ homesMore NOTIFY homesChanged)

public:
    explicit StartChoiceModel(std::vector<fundora::volumes::MountedMacVolume> volumes, QObject* parent = nullptr);

    static constexpr const char* kSettingsKey = "StartSource";
    static constexpr const char* kThisComputer = "this-computer";
    static constexpr const char* kHomesKey = "StartHomes";

    QVariantList volumes() const;
    const QString& remembered() const { return remembered_; }
    const QString& folderError() const { return folderError_; }
    QVariantList homes() const;
    QString homesVolume() const { return QString::fromStdString(homesRoot_); }
    bool homesMore() const { return homesMore_; }
    const std::optional<fundora::platform::ProcessContext>& context() const { return context_; }

    Q_INVOKABLE void chooseThisComputer();
    // Where "This computer" looks up its system folders (relikto --system-root; "" = "/").
    void setSystemRoot(std::string root) { systemRoot_ = std::move(root); }
    Q_INVOKABLE void chooseVolume(const QString& path);
    // Opens the folder chooser at mountsFolder(); a folder holding a Mac volume is chosen.
    Q_INVOKABLE void chooseFolder();
    // Where disks are usually mounted: <base>/media/<login> when it is a folder, else
    // <base>/mnt, else <base>/ ("" base: this computer's root).
    static std::string mountsFolder(const std::string& login, const std::string& base = "");
    // Picks a home of `homes` by its index; anything else is ignored.
    Q_INVOKABLE void chooseHome(int index);
    // Opens the volume at `root` (a host path) as chooseVolume does.
    void chooseVolume(const std::string& root);
    // Says why the window came back to the choice (the volume chosen before went away:
    // "Back to the start: <reason>."), where a refused choice is said, until the next choice.
    void cameBackBecause(const QString& reason);

signals:
    void chosen();
    void folderErrorChanged();
    void homesChanged();

private:
    void finish(fundora::platform::ProcessContext context, const std::string& remembered);
    void setFolderError(QString text);
    void setHomes(std::string root, std::vector<std::string> names, bool more);
    std::optional<std::string> rememberedHome(const std::string& root) const;

    std::vector<fundora::volumes::MountedMacVolume> volumes_;
    QString remembered_;
    QString folderError_;
    std::string homesRoot_;
    std::vector<std::string> homes_;
    bool homesMore_ = false;
    std::optional<fundora::platform::ProcessContext> context_;
    std::string systemRoot_;
};

}  // namespace relikto
