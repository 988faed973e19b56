/*
 * Decides Full Disk Access by trying to open protected files in a fixed order and reading errno.
 * It also maps a stored raw status back to the enum, finds the real home directory and opens
 * system settings pages through the workspace.
 */
#include "fundora/access/Permissions.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "fundora/platform/FullDiskAccessBackend.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/volume/VolumePath.h"
#include "fundora/platform/Workspace.h"

namespace fundora {

std::optional<FullDiskAuthStatus> fullDiskAuthStatusFromRaw(int raw) {
    // Only 0, 1 and 2 name a status, matching the enum's explicit values; anything else yields
    // none.
    if (raw < 0 || raw > 2) return std::nullopt;
    return static_cast<FullDiskAuthStatus>(raw);
}

std::string rawValue(PrivacyPage page) {
    static const char* const values[] = {
        "Privacy",          "Privacy_Accessibility", "Privacy_AllFiles",    "Privacy_Assistive", "Privacy_Calendars",
        "Privacy_Camera",   "Privacy_Contacts",      "Privacy_Diagnostics", "Privacy_LinkedIn",
        "Privacy_LocationServices", "Privacy_Microphone", "Privacy_Reminders", "Privacy_SystemServices",
    };
    // Indexes by the enum's position, so this array must keep the order of PrivacyPage.
    return values[static_cast<int>(page)];
}

std::string Permissions::homeDirectory() {
    auto context = platform::current();
    // The password-database home is used only when the process is sandboxed and that home is
    // known; an empty result becomes "/".
    std::string home = context->sandboxContainerId && context->passwdHome ? *context->passwdHome : context->processHome;
    if (home.empty() || home.back() != '/') home += '/';
    return home;
}

FullDiskAuthStatus Permissions::fullDiskAccessStatus() { return probeFullDiskAccess().status; }

FullDiskAccessProbe Permissions::probeFullDiskAccess() {
    auto context = platform::current();
    const std::string candidates[] = {
        homeDirectory() + "Library/Safari/CloudTabs.db",
        homeDirectory() + "Library/Safari/Bookmarks.plist",
        "/Library/Application Support/com.apple.TCC/TCC.db",
        "/Library/Preferences/com.apple.TimeMachine.plist",
    };
    for (const auto& path : candidates) {
        const std::string host = context->hostPath(path);
        if (platform::openInVolume(host, O_RDONLY | O_NONBLOCK | O_NOCTTY))
            return {FullDiskAuthStatus::authorized, path, 0};
        // errno is read right after the failed open; any other error, such as a missing file,
        // leaves the answer to the next candidate.
        const int error = errno;
        if (error == EPERM || error == EACCES) return {FullDiskAuthStatus::denied, path, error};
    }
    return {};
}

bool Permissions::grantsFullDiskAccess(const FullDiskAccessProbe& probe) {
    if (probe.status == FullDiskAuthStatus::authorized) return true;
    // denied never grants; notDetermined grants only under the filePermissions backend.
    return probe.status == FullDiskAuthStatus::notDetermined &&
           platform::fullDiskAccessBackend() == platform::FullDiskAccessBackend::filePermissions;
}

void Permissions::openPrivacySettings(PrivacyPage page) {
    platform::Workspace::open("x-apple.systempreferences:com.apple.preference.security?" + rawValue(page));
}

void Permissions::openNotificationSettings() {
    platform::Workspace::open("x-apple.systempreferences:com.apple.preference.notifications");
}

}  // namespace fundora
