/*
 * Builds the permission state the setup screen reads: three folder grant models made in member
 * order, then one Full Disk Access probe whose result is cached in probe_ and hasFullDiskAccess_.
 * The texts and the button label are worked out again on each read from the backend and the cached
 * probe. Only recheckFullDiskAccess replaces the probe, and only on the file-permissions backend;
 * it emits the one signal that both hasFullDiskAccess and fullDiskAccessText depend on.
 */
#include "app/models/PermissionsModel.h"

#include <cstring>

#include "app/models/AppStrings.h"
#include "app/models/ImageSource.h"
#include "fundora/access/Permissions.h"
#include "fundora/access/SystemSettings.h"
#include "fundora/platform/FullDiskAccessBackend.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/text/Strings.h"

namespace relikto {

using fundora::Directory;

// hasFullDiskAccess_ is set from probe_, which works because probe_ is declared before it in the
// class; swapping those two declarations would make it read a probe not yet set.
PermissionsModel::PermissionsModel(QObject* parent)
    : QObject(parent),
      user_(std::make_unique<PermissionModel>(Directory::user)),
      library_(std::make_unique<PermissionModel>(Directory::library)),
      applications_(std::make_unique<PermissionModel>(Directory::applications)),
      probe_(fundora::Permissions::probeFullDiskAccess()),
      hasFullDiskAccess_(fundora::Permissions::grantsFullDiskAccess(probe_)) {}

bool PermissionsModel::needsFullDiskAccess() const {
    // Only the major number counts, so any 13.x gives false and 14.0 or any later version gives
    // true.
    return fundora::platform::current()->macVersion.major >= 14;
}

QString PermissionsModel::fullDiskAccessIconSource() const {
    return imageSource(fundora::platform::Image::workspaceIcon(
        fundora::platform::current()->hostPath("/System/Library/ExtensionKit/Extensions/StartupDisk.appex")));
}

void PermissionsModel::openFullDiskAccessSettings() const {
    fundora::SystemSettings::open(fundora::SystemSettingsPage::fullDiskAccess);
}

bool PermissionsModel::fullDiskAccessRechecks() const {
    return fundora::platform::fullDiskAccessBackend() == fundora::platform::FullDiskAccessBackend::filePermissions;
}

QString PermissionsModel::fullDiskAccessButton() const {
    // The label depends only on the backend, not on the probe, which is why its property is
    // CONSTANT.
    return appText(fullDiskAccessRechecks() ? "CHECK_AGAIN" : "GRANT_PERMISSION");
}

QString PermissionsModel::fullDiskAccessText() const {
    // Off the file-permissions backend the text is one fixed explanation and never reflects the
    // probe.
    if (!fullDiskAccessRechecks()) return appText("FULL_DISK_ACCESS_INFO");
    switch (probe_.status) {
        case fundora::FullDiskAuthStatus::authorized: return appText("FULL_DISK_ACCESS_READABLE");
        case fundora::FullDiskAuthStatus::notDetermined: return appText("FULL_DISK_ACCESS_NOTHING_PROTECTED");
        // A denied probe leaves the switch and falls through to the refusal text below.
        case fundora::FullDiskAuthStatus::denied: break;
    }
    // The refusal string takes two arguments in order: the refused file's path and the system
    // message for the probe's errno value.
    return QString::fromStdString(fundora::platform::format(
        fundora::platform::L(fundora::platform::StringTable::app, "FULL_DISK_ACCESS_REFUSED"),
        {probe_.file, std::string(std::strerror(probe_.error))}));
}

void PermissionsModel::recheckFullDiskAccess() {
    if (!fullDiskAccessRechecks()) return;
    const auto probe = fundora::Permissions::probeFullDiskAccess();
    // Only a difference in status, file or error counts as a change, so repeated checks with the
    // same result emit nothing and cause no view updates.
    if (probe.status == probe_.status && probe.file == probe_.file && probe.error == probe_.error) return;
    probe_ = probe;
    hasFullDiskAccess_ = fundora::Permissions::grantsFullDiskAccess(probe_);
    emit hasFullDiskAccessChanged();
}

}  // namespace relikto
