#pragma once
// The window's first question when it is not told where to look: this computer (the
// Flatpak leftovers in the person's home; no folder grants) or a Mac volume — one of
// those mounted here (fundora::volumes), or a folder the person chooses. The choice is
// remembered in the settings ("StartSource": "this-computer" or the volume's folder)
// and offered first the next time.
//
// After a choice, context() is the process context to install and chosen() is
// emitted once; nothing is installed here. A chosen folder that holds no Mac volume is
// refused with `folderError`. GUI thread only.
#include <optional>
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

public:
    explicit StartChoiceModel(std::vector<fundora::volumes::MountedMacVolume> volumes, QObject* parent = nullptr);

    static constexpr const char* kSettingsKey = "StartSource";
    static constexpr const char* kThisComputer = "this-computer";

    QVariantList volumes() const;
    const QString& remembered() const { return remembered_; }
    const QString& folderError() const { return folderError_; }
    const std::optional<fundora::platform::ProcessContext>& context() const { return context_; }

    Q_INVOKABLE void chooseThisComputer();
    Q_INVOKABLE void chooseVolume(const QString& path);
    // Opens the folder chooser; a folder holding a Mac volume is chosen.
    Q_INVOKABLE void chooseFolder();

signals:
    void chosen();
    void folderErrorChanged();

private:
    void finish(fundora::platform::ProcessContext context, const std::string& remembered);

    std::vector<fundora::volumes::MountedMacVolume> volumes_;
    QString remembered_;
    QString folderError_;
    std::optional<fundora::platform::ProcessContext> context_;
};

}  // namespace relikto
