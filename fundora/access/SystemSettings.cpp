/*
 * Chooses what to open for a settings page from the process context's macOS major version, then
 * hands it to the workspace.
 */
#include "fundora/access/SystemSettings.h"

#include "fundora/platform/ProcessContext.h"
#include "fundora/platform/Workspace.h"

namespace fundora {

std::string SystemSettings::target(SystemSettingsPage page) {
    auto context = platform::current();
    // From 13 on, each page has its own settings URL, and full disk access goes straight to the
    // AllFiles anchor.
    if (context->macVersion.major >= 13) {
        switch (page) {
            case SystemSettingsPage::privacy:
                return "x-apple.systempreferences:com.apple.settings.PrivacySecurity.extension";
            case SystemSettingsPage::sharing:
                return "x-apple.systempreferences:com.apple.Sharing-Settings.extension";
            case SystemSettingsPage::fullDiskAccess:
                return "x-apple.systempreferences:com.apple.preference.security?Privacy_AllFiles";
        }
    }
    // Before 13 there are only two panes: sharing opens the sharing pane, while privacy and full
    // disk access share the privacy pane, given as a host path.
    const char* pane = page == SystemSettingsPage::sharing ? "/System/Library/PreferencePanes/SharingPref.prefPane"
                                                           : "/System/Library/PreferencePanes/Privacy.prefPane";
    return platform::Workspace::fileUrl(context->hostPath(pane));
}

void SystemSettings::open(SystemSettingsPage page) { platform::Workspace::open(target(page)); }

}  // namespace fundora
