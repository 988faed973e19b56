/*
 * Ties one fixed folder to SecureFolders. The constructor restores and checks its stored grant.
 * requestGrant asks the folder chooser, and on the right answer saveGrant stores the grant and
 * re-reads whether it is accessed. setAuthenticated publishes that state only when it changes.
 */
#include "app/models/PermissionModel.h"

#include <fcntl.h>

#include <QPointer>
#include <cerrno>

#include "app/models/AppStrings.h"
#include "app/models/ImageSource.h"
#include "fundora/grants/SecureFolders.h"
#include "fundora/platform/FolderChooser.h"
#include "fundora/volume/VolumePath.h"

namespace relikto {

using fundora::Directory;
using fundora::SecureFolders;

PermissionModel::PermissionModel(Directory::Case directory, QObject* parent)
    : QObject(parent), directory_(directory) {
    SecureFolders::restore(grantKey());
    isAuthenticated_ = SecureFolders::isAccessed(Directory::url(directory_));
    if (directory_ == Directory::applications) {
        // errno is cleared first so that a stale value is not read as this open's reason. Only a
        // path that does not exist or is not a folder marks it missing; any other failure leaves
        // missing false.
        errno = 0;
        const bool opened = static_cast<bool>(
            fundora::platform::openInVolume(Directory::path(directory_), O_PATH | O_DIRECTORY));
        missing_ = !opened && (errno == ENOENT || errno == ENOTDIR);
    }
}

std::string PermissionModel::grantKey() const { return Directory::url(directory_).lastPathComponent(); }

QString PermissionModel::path() const { return QString::fromStdString(Directory::path(directory_)); }

QString PermissionModel::iconSource() const {
    return imageSource(fundora::platform::Image::workspaceIcon(Directory::path(directory_)));
}

void PermissionModel::setAuthenticated(bool value) {
    if (isAuthenticated_ == value) return;
    isAuthenticated_ = value;
    emit isAuthenticatedChanged();
}

void PermissionModel::saveGrant() {
    const fundora::Url expected = Directory::url(directory_);
    SecureFolders::store(expected, grantKey());
    setAuthenticated(SecureFolders::isAccessed(expected));
}

void PermissionModel::requestGrant() {
    const fundora::Url expected = Directory::url(directory_);
    fundora::platform::FolderRequest request{expected, appText("PROMPT").toStdString(), nullptr};
    fundora::platform::folderChooser()->chooseFolder(
        request, [self = QPointer<PermissionModel>(this), expected](std::optional<fundora::Url> chosen,
                                                                     std::optional<fundora::Url>) {
            if (!self || !chosen) return;  // gone meanwhile, or cancelled
            // Exactly the expected folder: no case folding, no folder above or inside it;
            // reached through links, it is still that folder.
            if (!SecureFolders::nameSameFolder(*chosen, expected)) {
                emit self->wrongFolderChosen();
                return;
            }
            // The grant is stored before grantAccepted, so the checkAuthentication connected to
            // that signal reads the new state.
            self->saveGrant();
            emit self->grantAccepted();
        });
}

}  // namespace relikto
