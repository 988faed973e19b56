/*
 * Runs the start question from a click to a process context. The constructor reads the remembered
 * source and puts a remembered folder back among the volumes. The choose methods turn a choice
 * into a context, and finish() stores the choice and emits chosen() once. A volume with several
 * homes stops halfway: setHomes() publishes the list and chooseHome() completes it. Each
 * chooseVolume() call first clears the error and the homes list, and both setters notify only on a
 * real change.
 */
#include "app/models/StartChoiceModel.h"

#include <sys/stat.h>

#include <QPointer>
#include <QVariantMap>
#include <algorithm>

#include "app/models/AppStrings.h"
#include "fundora/fs/ReadOnlyMount.h"
#include "fundora/platform/FolderChooser.h"
#include "fundora/text/Strings.h"
#include "fundora/settings/UserDefaults.h"
#include "fundora/volumes/VolumeHomes.h"

namespace relikto {

using fundora::platform::UserDefaults;

StartChoiceModel::StartChoiceModel(std::vector<fundora::volumes::MountedMacVolume> volumes, QObject* parent)
    : QObject(parent), volumes_(std::move(volumes)) {
    // Nothing stored leaves remembered empty and the volume list exactly as given.
    const auto stored = UserDefaults::standard()->string(kSettingsKey);
    if (!stored) return;
    remembered_ = QString::fromStdString(*stored);
    // The this-computer marker is no path, so the volume lookup is skipped for it.
    if (*stored == kThisComputer) return;
    // A stored folder that is neither a listed mount nor still holding a Mac volume is forgotten:
    // remembered goes back to empty, so nothing gone is preselected.
    const bool listed = std::any_of(volumes_.begin(), volumes_.end(),
                                    [&](const auto& v) { return v.mountPoint == *stored; });
    // A folder chosen before, still holding its volume, is offered again first.
    if (!listed && fundora::volumes::holdsMacVolume(*stored))
        volumes_.insert(volumes_.begin(), {*stored, "", fundora::fs::isOnReadOnlyMount(*stored)});
    else if (!listed)
        remembered_.clear();
}

// The maps follow volumes_ in order, so a re-offered folder inserted by the constructor comes
// first.
QVariantList StartChoiceModel::volumes() const {
    QVariantList list;
    for (const auto& v : volumes_)
        list.append(QVariantMap{{QStringLiteral("name"), QString::fromStdString(v.name())},
                                {QStringLiteral("path"), QString::fromStdString(v.mountPoint)},
                                {QStringLiteral("fileSystem"), QString::fromStdString(v.fileSystem)},
                                {QStringLiteral("readOnly"), v.readOnly}});
    return list;
}

// Runs at most once: after the first choice context_ is set and later calls return, so chosen()
// fires once and the stored source is not overwritten. The setting is written before the signal,
// so a listener already finds the new StartSource.
void StartChoiceModel::finish(fundora::platform::ProcessContext context, const std::string& remembered) {
    if (context_) return;
    UserDefaults::standard()->set(kSettingsKey, fundora::platform::PlistValue(remembered));
    context_ = std::move(context);
    emit chosen();
}

void StartChoiceModel::chooseThisComputer() {
    // An empty systemRoot_ stands for "/".
    finish(fundora::platform::ProcessContext::thisComputer("", systemRoot_), kThisComputer);
}

void StartChoiceModel::chooseVolume(const QString& path) { chooseVolume(path.toStdString()); }

void StartChoiceModel::chooseVolume(const std::string& root) {
    // Clearing the error and the homes list first means neither a refused nor a finished choice
    // keeps showing the previous volume's state.
    setFolderError({});
    setHomes({}, {}, false);
    // "/" keeps this process's home: it is only checked for a Mac volume and then takes its
    // context from the environment, never a home from homesOn().
    if (root == "/") {
        if (!fundora::volumes::holdsMacVolume(root)) {
            setFolderError(QString::fromStdString(fundora::platform::format(
                fundora::platform::L(fundora::platform::StringTable::app, "NOT_A_MAC_VOLUME"),
                {root, fundora::volumes::homesOn(root).refusalText()})));
            return;
        }
        finish(fundora::platform::ProcessContext::fromEnvironment(root), root);
        return;
    }
    auto found = fundora::volumes::homesOn(root);
    if (found.empty()) {
        setFolderError(QString::fromStdString(fundora::platform::format(
            fundora::platform::L(fundora::platform::StringTable::app, "NOT_A_MAC_VOLUME"),
            {root, found.refusalText()})));
        return;
    }
    // Exactly one home is taken without asking; several wait in homes for chooseHome().
    if (found.names.size() == 1) {
        finish(fundora::volumes::contextForHome(root, found.names.front()), root);
        return;
    }
    setHomes(root, std::move(found.names), found.more);
}

void StartChoiceModel::chooseHome(int index) {
    // Ignored when no home list is shown or the index is out of range, e.g. index 2 with two homes
    // listed.
    if (homesRoot_.empty() || index < 0 || static_cast<std::size_t>(index) >= homes_.size()) return;
    const std::string root = homesRoot_;
    const std::string name = homes_[static_cast<std::size_t>(index)];
    // Only a name that survives as text is remembered: the settings hold text.
    if (QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).toStdString() == name) {
        auto settings = UserDefaults::standard();
        // The per-volume map is read whole and written back with only this root's entry replaced,
        // so other volumes' remembered homes stay; a stored value that is no dictionary is
        // replaced by a fresh one.
        auto stored = settings->object(kHomesKey);
        fundora::platform::PlistValue::Dict homes;
        if (const auto* dict = stored ? stored->dict() : nullptr) homes = *dict;
        homes[root] = fundora::platform::PlistValue(name);
        settings->set(kHomesKey, fundora::platform::PlistValue(std::move(homes)));
    }
    // The home is chosen even when its name could not be remembered.
    finish(fundora::volumes::contextForHome(root, name), root);
}

// No StartHomes entry, or none for this root, gives no remembered home.
std::optional<std::string> StartChoiceModel::rememberedHome(const std::string& root) const {
    const auto stored = UserDefaults::standard()->object(kHomesKey);
    if (!stored) return std::nullopt;
    return stored->string(root);
}

QVariantList StartChoiceModel::homes() const {
    QVariantList list;
    // At most the names equal to the remembered home of the listed volume are marked lastUsed.
    const auto remembered = rememberedHome(homesRoot_);
    for (const auto& name : homes_)
        list.append(QVariantMap{{QStringLiteral("name"), QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))},
                                {QStringLiteral("lastUsed"), remembered && *remembered == name}});
    return list;
}

// The reason is wrapped in the START_CAME_BACK text and shown through folderError until the next
// choice clears it.
void StartChoiceModel::cameBackBecause(const QString& reason) {
    setFolderError(QString::fromStdString(fundora::platform::format(
        fundora::platform::L(fundora::platform::StringTable::app, "START_CAME_BACK"), {reason.toStdString()})));
}

void StartChoiceModel::setFolderError(QString text) {
    // Equal text emits nothing, so the clear at the start of each chooseVolume() causes no
    // notification when no error was shown.
    if (folderError_ == text) return;
    folderError_ = std::move(text);
    emit folderErrorChanged();
}

void StartChoiceModel::setHomes(std::string root, std::vector<std::string> names, bool more) {
    if (root == homesRoot_ && names == homes_ && more == homesMore_) return;
    homesRoot_ = std::move(root);
    homes_ = std::move(names);
    homesMore_ = more;
    emit homesChanged();
}

std::string StartChoiceModel::mountsFolder(const std::string& login, const std::string& base) {
    const auto isFolder = [](const std::string& path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    };
    // The login is used only as one plain path part: empty, containing "/", or "." or ".." falls
    // through to mnt. Example: login "user" with base "" gives "/media/user" when that folder
    // exists, else "/mnt" when it exists, else "/".
    if (!login.empty() && login.find('/') == std::string::npos && login != "." && login != ".." &&
        isFolder(base + "/media/" + login))
        return base + "/media/" + login;
    if (isFolder(base + "/mnt")) return base + "/mnt";
    return base + "/";
}

void StartChoiceModel::chooseFolder() {
    auto chooser = fundora::platform::folderChooser();
    // Without a folder chooser nothing happens, and an error already shown stays.
    if (!chooser) return;
    setFolderError({});
    // The callback holds a QPointer, so a model destroyed while the dialog is open is left alone,
    // and a cancelled dialog (no folder) changes nothing. The chosen folder then goes through
    // chooseVolume() like a listed volume.
    chooser->chooseFolder({fundora::Url(mountsFolder(fundora::platform::current()->loginName), true), appText("CHOOSE_VOLUME").toStdString()},
                          [self = QPointer<StartChoiceModel>(this)](std::optional<fundora::Url> folder,
                                                                    std::optional<fundora::Url>) {
                              if (self && folder) self->chooseVolume(QString::fromStdString(folder->path));
                          });
}

}  // namespace relikto
