#include "app/models/PermissionsModel.h"

#include "app/models/ImageSource.h"
#include "fundora/access/Permissions.h"
#include "fundora/access/SystemSettings.h"
#include "fundora/platform/ProcessContext.h"

namespace relikto {

using fundora::Directory;

PermissionsModel::PermissionsModel(QObject* parent)
    : QObject(parent),
      user_(std::make_unique<PermissionModel>(Directory::user)),
      library_(std::make_unique<PermissionModel>(Directory::library)),
      applications_(std::make_unique<PermissionModel>(Directory::applications)),
      hasFullDiskAccess_(fundora::Permissions::fullDiskAccessStatus() == fundora::FullDiskAuthStatus::authorized) {}

bool PermissionsModel::needsFullDiskAccess() const {
    return fundora::platform::current()->macVersion.major >= 14;
}

QString PermissionsModel::fullDiskAccessIconSource() const {
    return imageSource(fundora::platform::Image::workspaceIcon(
        fundora::platform::current()->hostPath("/System/Library/ExtensionKit/Extensions/StartupDisk.appex")));
}

void PermissionsModel::openFullDiskAccessSettings() const {
    fundora::SystemSettings::open(fundora::SystemSettingsPage::fullDiskAccess);
}

}  // namespace relikto
