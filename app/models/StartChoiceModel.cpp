#include "app/models/StartChoiceModel.h"

#include <QPointer>
#include <QVariantMap>
#include <algorithm>

#include "app/models/AppStrings.h"
#include "fundora/fs/ReadOnlyMount.h"
#include "fundora/platform/FolderChooser.h"
#include "fundora/platform/Strings.h"
#include "fundora/platform/UserDefaults.h"

namespace relikto {

using fundora::platform::UserDefaults;

StartChoiceModel::StartChoiceModel(std::vector<fundora::volumes::MountedMacVolume> volumes, QObject* parent)
    : QObject(parent), volumes_(std::move(volumes)) {
    const auto stored = UserDefaults::standard()->string(kSettingsKey);
    if (!stored) return;
    remembered_ = QString::fromStdString(*stored);
    if (*stored == kThisComputer) return;
    const bool listed = std::any_of(volumes_.begin(), volumes_.end(),
                                    [&](const auto& v) { return v.mountPoint == *stored; });
    // A folder chosen before, still holding its volume, is offered again first.
    if (!listed && fundora::volumes::holdsMacVolume(*stored))
        volumes_.insert(volumes_.begin(), {*stored, "", fundora::fs::isOnReadOnlyMount(*stored)});
    else if (!listed)
        remembered_.clear();
}

QVariantList StartChoiceModel::volumes() const {
    QVariantList list;
    for (const auto& v : volumes_)
        list.append(QVariantMap{{QStringLiteral("name"), QString::fromStdString(v.name())},
                                {QStringLiteral("path"), QString::fromStdString(v.mountPoint)},
                                {QStringLiteral("fileSystem"), QString::fromStdString(v.fileSystem)},
                                {QStringLiteral("readOnly"), v.readOnly}});
    return list;
}

void StartChoiceModel::finish(fundora::platform::ProcessContext context, const std::string& remembered) {
    if (context_) return;
    UserDefaults::standard()->set(kSettingsKey, fundora::platform::PlistValue(remembered));
    context_ = std::move(context);
    emit chosen();
}

void StartChoiceModel::chooseThisComputer() { finish(fundora::platform::ProcessContext::thisComputer(), kThisComputer); }

void StartChoiceModel::chooseVolume(const QString& path) {
    const std::string root = path.toStdString();
    if (!fundora::volumes::holdsMacVolume(root)) {
        folderError_ = QString::fromStdString(fundora::platform::format(
            fundora::platform::L(fundora::platform::StringTable::app, "NOT_A_MAC_VOLUME"), {root}));
        emit folderErrorChanged();
        return;
    }
    finish(fundora::platform::ProcessContext::fromEnvironment(root), root);
}

void StartChoiceModel::chooseFolder() {
    auto chooser = fundora::platform::folderChooser();
    if (!chooser) return;
    chooser->chooseFolder({std::nullopt, appText("CHOOSE_VOLUME").toStdString()},
                          [self = QPointer<StartChoiceModel>(this)](std::optional<fundora::Url> folder,
                                                                    std::optional<fundora::Url>) {
                              if (self && folder) self->chooseVolume(QString::fromStdString(folder->path));
                          });
}

}  // namespace relikto
