/*
 * Keeps at most one pending chooser callback. chooseFolder stores it and emits requested for QML;
 * choose and cancel hand their answer to it through finish. The dialog queries turn a URL into a
 * host path without trailing slashes before asking the current platform context.
 */
#include "app/models/FolderChooserBridge.h"

#include <QFile>

#include "app/models/ImageSource.h"
#include "fundora/Path.h"
#include "fundora/apps/FileIconManager.h"
#include "fundora/platform/ProcessContext.h"

namespace relikto {

FolderChooserBridge::FolderChooserBridge(QObject* parent) : QObject(parent) {}

void FolderChooserBridge::chooseFolder(
    const fundora::platform::FolderRequest& request,
    std::function<void(std::optional<fundora::Url>, std::optional<fundora::Url>)> done) {
    // Answers the earlier callback with no folder before its slot is overwritten.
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
    // A string that is not a file URL is taken as a path as given; an empty path counts as a
    // cancel.
    const QString path = url.isLocalFile() ? url.toLocalFile() : folder;
    if (path.isEmpty()) return cancel();
    finish(fundora::Url(path.toStdString(), true));
}

void FolderChooserBridge::cancel() { finish(std::nullopt); }

namespace {

std::string hostPathOf(const QUrl& folder) {
    QString path = folder.isLocalFile() ? folder.toLocalFile() : folder.toString();
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return QFile::encodeName(path).toStdString();
}

}  // namespace

QString FolderChooserBridge::volumePath(const QUrl& folder) const {
    return QFile::decodeName(QByteArray::fromStdString(fundora::platform::current()->volumePath(hostPathOf(folder))));
}

bool FolderChooserBridge::isApplication(const QUrl& folder) const {
    return fundora::Path::isApplicationBundle(fundora::Url(hostPathOf(folder), true));
}

QString FolderChooserBridge::applicationIcon(const QUrl& folder) const {
    return imageSource(fundora::FileIconManager::bundleIconAt(hostPathOf(folder)));
}

bool FolderChooserBridge::canGoUp(const QUrl& folder) const {
    const std::string path = hostPathOf(folder);
    const std::string root = fundora::platform::current()->volumeRoot;
    // With a volume root of "/", any non-empty path but "/" may go up. Otherwise the path must lie
    // strictly below the root: "/mnt/mac/Users" may, but "/mnt/mac" and "/mnt/macx" may not.
    if (root == "/") return path != "/" && !path.empty();
    return path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == '/';
}

void FolderChooserBridge::finish(std::optional<fundora::Url> chosen) {
    if (!pending_) return;
    // pending_ is emptied before the callback runs, so isOpen reads false inside it, and a request
    // made from the callback is kept.
    auto done = std::move(pending_);
    pending_ = nullptr;
    emit isOpenChanged();
    done(std::move(chosen), std::nullopt);
}

}  // namespace relikto
