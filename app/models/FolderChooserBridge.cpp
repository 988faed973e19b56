#include "app/models/FolderChooserBridge.h"

#include <QUrl>

namespace relikto {

FolderChooserBridge::FolderChooserBridge(QObject* parent) : QObject(parent) {}

void FolderChooserBridge::chooseFolder(
    const fundora::platform::FolderRequest& request,
    std::function<void(std::optional<fundora::Url>, std::optional<fundora::Url>)> done) {
    if (pending_) finish(std::nullopt);
    pending_ = std::move(done);
    directory_ = request.directory;
    emit isOpenChanged();
    emit requested(request.directory ? QUrl::fromLocalFile(QString::fromStdString(request.directory->path)).toString()
                                     : QString(),
                   QString::fromStdString(request.prompt));
}

void FolderChooserBridge::choose(const QString& folder) {
    const QUrl url(folder);
    const QString path = url.isLocalFile() ? url.toLocalFile() : folder;
    if (path.isEmpty()) return cancel();
    finish(fundora::Url(path.toStdString(), true));
}

void FolderChooserBridge::cancel() { finish(std::nullopt); }

void FolderChooserBridge::finish(std::optional<fundora::Url> chosen) {
    if (!pending_) return;
    auto done = std::move(pending_);
    pending_ = nullptr;
    emit isOpenChanged();
    done(std::move(chosen), std::nullopt);
}

}  // namespace relikto
