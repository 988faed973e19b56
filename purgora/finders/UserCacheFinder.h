#pragma once
// The user's cache folders (~/Library/Caches/<name>): one item per visible folder,
// except those whose name begins with one of the UserCacheIdentifier names (their own
// categories handle them) and any whose path contains "systemtoolkit". A folder named
// like the bundle identifier of an installed application is named "<App> Cache" and
// shows the application's icon. Files directly in Caches are never items, nor are
// folders the keep list keeps (recorded in the result's `kept` list).
#include "purgora/finders/DiskCleanerBlacklist.h"
#include "purgora/finders/PredefinedFinder.h"

namespace purgora {

class UserCacheFinder final : public PredefinedFinder {
public:
    UserCacheFinder();
    void search() override;

    const DiskCleanerBlacklist userCacheBlacklist;
};

}  // namespace purgora
