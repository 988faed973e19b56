/*
 * For each known browser place, lists the profile folders under its cache root and offers each
 * profile's cache folders as one group item. A profile is skipped when its browser appears to be
 * running. Chromium places have one lock at the profile root, read once per place. Other families
 * are checked per profile folder under the profile root. A running profile becomes a line in the
 * result's skipped list instead of an item.
 */
#include "purgora/linux/BrowserCachesFinder.h"

#include "fundora/text/Strings.h"
#include "purgora/linux/BrowserLock.h"
#include "purgora/linux/BrowserPlaces.h"
#include "purgora/linux/HomeListing.h"

namespace purgora::desktop {
namespace {

using fundora::platform::format;

std::string text(const char* key) { return fundora::platform::L(fundora::platform::StringTable::library, key); }

std::string runningText(const std::string& place, const std::string& profile, const BrowserLockState& lock) {
    // Names the process id when the lock yielded one; otherwise the text says the browser may be
    // running.
    const std::string who = lock.pid ? format(text("DESKTOP_BROWSER_RUNNING_PID"), {std::to_string(*lock.pid)})
                                     : text("DESKTOP_BROWSER_MAY_RUN");
    return format(text("DESKTOP_BROWSER_SKIPPED"), {place, profile, who});
}

}  // namespace

BrowserCachesFinder::BrowserCachesFinder()
    : PredefinedFinder(Image::symbol("globe"), "DESKTOP_BROWSER_CACHES", "DESKTOP_BROWSER_CACHES_DESC") {}

void BrowserCachesFinder::search() {
    for (const auto& place : browserCachePlaces()) {
        const auto profiles = subfolders(homeFolder(place.cacheRoot));
        // A place without profiles is skipped before any lock is read.
        if (profiles.empty()) continue;
        const Url profileRoot = homeFolder(place.profileRoot);
        std::optional<BrowserLockState> placeLock;
        if (place.family == BrowserFamily::chromium) placeLock = browserLock(place.family, profileRoot);
        for (const auto& profile : profiles) {
            if (stopRequested()) return;
            std::vector<Url> caches;
            for (const auto& name : cacheFolderNames(place.family)) {
                const Url cache = profile.appending(name, true);
                // Only entries that are real folders are kept; files, links and missing names are
                // left out.
                if (entryKind(cache) == EntryKind::folder) caches.push_back(cache);
            }
            if (caches.empty()) continue;
            const std::string profileName = profile.lastPathComponent();
            // For Firefox with profile "abc.default" the lock is looked for in
            // profileRoot/abc.default; a Chromium place reuses placeLock for every profile.
            const BrowserLockState lock =
                placeLock ? *placeLock : browserLock(place.family, profileRoot.appending(profileName, true));
            if (lock.running) {
                result()->skipped.push_back(runningText(place.name, profileName, lock));
                continue;
            }
            auto item = groupItem(place.name + ": " + profileName, caches, Image::symbol("globe"));
            // A group whose suburls came out empty is not added.
            if (!item->suburls.empty()) result()->add(std::move(item));
        }
    }
}

}  // namespace purgora::desktop
