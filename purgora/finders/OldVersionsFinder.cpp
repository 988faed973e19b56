#include "purgora/finders/OldVersionsFinder.h"

#include "fundora/Path.h"
#include "fundora/apps/Apps.h"
#include "fundora/volume/Unicode.h"
#include "purgora/finders/FolderListing.h"

namespace purgora {

using fundora::Path;

OldVersionsFinder::OldVersionsFinder()
    : PredefinedFinder(Image::symbol("arrow.down.app.fill"), "OLD_APP_VERSIONS", "OLD_VERSIONS_FINDER_DESC") {}

// Offers the bundled old versions of installed applications, one unselected item each, shown with
// the application's icon.
void OldVersionsFinder::search() {
    for (const auto& app : fundora::Apps::installed(true)) {
        if (stopRequested()) return;
        // Without a version the current folder cannot be told apart, so the application is
        // skipped.
        if (!app->version) continue;
        const Url versions = Path::append({"Contents", "Versions"}, app->baseUrl);
        if (!Path::exists(versions)) continue;
        std::vector<Url> old = listing::subfolders(versions);
        // The folder named like the current version, by canonical Unicode equivalence, is kept
        // out.
        std::erase_if(old, [&](const Url& folder) {
            return fundora::platform::Unicode::equivalent(folder.lastPathComponent(), *app->version);
        });
        for (const auto& item : appendEntries(old)) {
            item->alternateIcon = app->icon();
            // Old versions are offered unselected, so they need an explicit choice.
            item->selected = false;
        }
    }
}

}  // namespace purgora
