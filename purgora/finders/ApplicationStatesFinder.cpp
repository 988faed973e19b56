/*
 * Lists the folders in Library/Saved Application State and names each resulting item after the
 * installed application it belongs to. Entries are appended first. Each item is then renamed to
 * its name with .savedState removed and compared against the installed applications. The first
 * match gives the display name and an icon from the shared icon manager. The running process's own
 * bundle identifier never matches by identifier.
 */
#include "purgora/finders/ApplicationStatesFinder.h"

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "fundora/apps/Apps.h"
#include "fundora/apps/FileIconManager.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/volume/Unicode.h"
#include "purgora/finders/FolderListing.h"

namespace purgora {
namespace {

// Erases every occurrence of .savedState, not only a trailing one, resuming the search at the
// erase point: "com.x.savedState" gives "com.x".
std::string withoutSavedStateSuffix(std::string name) {
    static const std::string marker = ".savedState";
    for (auto at = name.find(marker); at != std::string::npos; at = name.find(marker, at)) name.erase(at, marker.size());
    return name;
}

}  // namespace

using fundora::Directory;
using fundora::Path;
using fundora::platform::Unicode::equivalent;

ApplicationStatesFinder::ApplicationStatesFinder()
    : PredefinedFinder(Path::icon(Directory::path(Directory::library)), "SAVED_APPLICATION_STATES",
                       "APPLICATION_STATES_FINDER_DESC") {}

void ApplicationStatesFinder::search() {
    const auto entries = listing::topLevel(
        Path::append({"Saved Application State"}, Directory::url(Directory::library)), stopToken());
    const auto apps = fundora::Apps::installed(true);
    const auto self = fundora::platform::current()->bundleIdentifier;
    const auto items = appendEntries(entries);
    for (const auto& item : items) {
        if (stopRequested()) return;
        const std::string derived = withoutSavedStateSuffix(item->url->name);
        // Set before matching, so an entry with no matching application still shows the stripped
        // name.
        item->setName(derived);
        for (const auto& app : apps) {
            const bool byName = equivalent(app->name, derived);
            // When the process has no bundle identifier, nothing is excluded and any identifier
            // may match.
            const bool byIdentifier = equivalent(app->identifier, derived) && !(self && equivalent(*self, app->identifier));
            if (!byName && !byIdentifier) continue;
            item->setName(app->name);
            item->alternateIcon = fundora::FileIconManager::shared().icon(app->name);
            break;
        }
    }
}

}  // namespace purgora
