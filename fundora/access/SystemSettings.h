#pragma once
// Opens a page of the system settings: an "x-apple.systempreferences:" URL on macOS 13
// and later, a preference-pane bundle before (by the process context's macOS version).
#include <string>

namespace fundora {

enum class SystemSettingsPage { privacy, sharing, fullDiskAccess };

struct SystemSettings {
    static void open(SystemSettingsPage page);
    // What open() hands to the workspace: a URL string, or a file URL of a pane bundle.
    static std::string target(SystemSettingsPage page);
};

}  // namespace fundora
