/*
 * Holds a fixed list of entry names found in Safari's folder: databases next to their -shm, -wal
 * or -lock files, property lists, and names without an extension.
 */
#include "purgora/privacy/TableNames.h"

namespace purgora {

// The names are bare file names with no folder. The reference is to one shared const vector, which
// stays valid until the process ends and which no caller can change.
const std::vector<std::string>& Files::Safari::names() {
    // Built once; a function-local static is initialised thread-safely.
    static const std::vector<std::string> names = {
        "AutoFillCorrections.db", "AutoFillCorrections.db-shm", "AutoFillCorrections.db-wal",
        "AutomaticBookmarksBackup.html", "BlockedBannerHighlights.db", "BlockedBannerHighlights.db-wal",
        "Bookmarks.plist", "CloudAutoFillCorrections.db", "CloudAutoFillCorrections.db-shm",
        "CloudAutoFillCorrections.db-wal", "CloudHistoryRemoteConfiguration.plist", "CloudTabs.db",
        "CloudTabs.db-shm", "CloudTabs.db-wal", "ContentBlockerStatistics.db", "ContentBlockerStatistics.db-wal",
        "Databases", "Downloads.plist", "Favicon Cache", "Form Values", "History.db", "History.db-lock",
        "History.db-shm", "History.db-wal", "LocalStorage", "PasswordAuditing.plist", "PasswordBreachStore.plist",
        "PerSitePreferences.db", "PerSitePreferences.db-shm", "PerSitePreferences.db-wal",
        "PerSiteZoomPreferences.plist", "RecentlyClosedTabs.plist", "RemoteNotifications",
        "SearchDescriptions.plist", "SitesAllowedToAutoplay.plist", "Template Icons", "TopSites.plist",
        "Touch Icons Cache", "UserMediaPermissions.plist", "UserNotificationPermissions.plist",
    };
    // Every call returns the same object, built on the first call only, so repeated calls cost
    // nothing and allocate nothing.
    return names;
}

}  // namespace purgora
