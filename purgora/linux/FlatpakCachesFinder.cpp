/*
 * Offers one group item for each installed Flatpak app whose cache folder under ~/.var/app has
 * entries. Installed ids go into a sorted set, so each app is handled once and in byte order.
 * Running ids go into a second set, so checking whether an app runs is one lookup.
 */
#include "purgora/linux/FlatpakCachesFinder.h"

#include <set>

#include "fundora/flatpak/FlatpakCatalogue.h"
#include "fundora/flatpak/RunningFlatpaks.h"
#include "purgora/linux/HomeListing.h"

namespace purgora::desktop {

FlatpakCachesFinder::FlatpakCachesFinder()
    : PredefinedFinder(Image::symbol("shippingbox"), "DESKTOP_FLATPAK_CACHES", "DESKTOP_FLATPAK_CACHES_DESC") {}

void FlatpakCachesFinder::search() {
    std::set<std::string> ids;  // in byte order, each once
    for (const auto& app : fundora::flatpak::FlatpakCatalogue::installedApps()) ids.insert(app.id);
    // With no installed apps, the running apps are never asked for.
    if (stopRequested() || ids.empty()) return;
    const auto runningIds = fundora::flatpak::RunningFlatpaks::ids();
    const std::set<std::string> running(runningIds.begin(), runningIds.end());
    const Url apps = homeFolder({".var", "app"});
    for (const auto& id : ids) {
        if (stopRequested()) return;
        // An id is one name: never a path that could climb out of ~/.var/app.
        if (id.empty() || id.front() == '.' || id.find('/') != std::string::npos) continue;
        const Url cache = apps.appending(id, true).appending("cache", true);
        std::vector<Url> entries = subfolders(cache);
        const auto files = nonFolders(cache);
        entries.insert(entries.end(), files.begin(), files.end());
        if (entries.empty()) continue;
        auto item = groupItem(id, entries, Image::symbol("shippingbox"));
        // An item that ends up with no suburls is dropped.
        if (item->suburls.empty()) continue;
        item->identifier = id;
        item->caution = text("CAUTION_FLATPAK_CACHE_CONTENT");
        // The running note is added to the same caution rather than replacing it.
        if (running.count(id)) *item->caution += ". " + text("CAUTION_FLATPAK_RUNNING");
        result()->add(std::move(item));
    }
}

}  // namespace purgora::desktop
