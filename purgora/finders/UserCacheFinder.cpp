/*
 * Offers each top-level folder of the user's Caches directory as an item. It drops folders a
 * dedicated category claims, those whose path contains "systemtoolkit", and those the keep list
 * keeps. Installed applications are indexed by canonical identifier, so a cache folder named after
 * one gets that app's name and icon. Folders and their owners are kept in parallel vectors and
 * read back by the same index as the items appendEntries returns.
 */
#include "purgora/finders/UserCacheFinder.h"

#include <unordered_map>

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "fundora/apps/Apps.h"
#include "fundora/text/Strings.h"
#include "fundora/volume/Unicode.h"
#include "purgora/finders/FolderListing.h"
#include "purgora/finders/UserCacheIdentifier.h"
#include "purgora/keep/KeepFilter.h"

namespace purgora {
namespace {

// The raw folder names of every UserCacheIdentifier, in enum order, feed the blacklist.
std::vector<std::string> identifierNames() {
    std::vector<std::string> names;
    for (auto id : allUserCacheIdentifiers) names.emplace_back(rawValue(id));
    return names;
}

}  // namespace

using fundora::Directory;
using fundora::Path;
using fundora::platform::Unicode::canonical;

UserCacheFinder::UserCacheFinder()
    : PredefinedFinder(Path::icon(Directory::path(Directory::user)), "USER_CACHE", "USER_CACHE_FINDER_DESC"),
      userCacheBlacklist(identifierNames()) {}

void UserCacheFinder::search() {
    const auto apps = fundora::Apps::installed(true);
    const KeepFilter keep = KeepFilter::stored();
    // The first application of the catalogue with each identifier.
    std::unordered_map<std::string, std::shared_ptr<fundora::App>> byIdentifier;
    // emplace leaves an existing key untouched, so on duplicate canonical identifiers the first
    // app in the catalogue wins.
    for (const auto& app : apps) byIdentifier.emplace(canonical(app->identifier), app);

    std::vector<Url> folders;
    std::vector<std::shared_ptr<fundora::App>> owners;
    for (const auto& entry : listing::topLevel(Directory::url(Directory::caches), stopToken())) {
        if (Path::pathType(entry.path) != fundora::PathType::directory) continue;
        if (volumePath(entry).find("systemtoolkit") != std::string::npos) continue;
        const std::string name = entry.lastPathComponent();
        if (userCacheBlacklist.isBlacklisted(name)) continue;
        if (keep.keepsOut({name}, entry, *result())) continue;
        // Both sides are canonicalized, so a name that differs from an app's identifier only in
        // Unicode normalization still finds its owner.
        auto owner = byIdentifier.find(canonical(name));
        folders.push_back(entry);
        owners.push_back(owner == byIdentifier.end() ? nullptr : owner->second);
    }
    const auto items = appendEntries(folders);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The keep-list caution is added to every item, including folders without an owner, before
        // the owner check skips them.
        keep.caution(*items[i]);
        if (!owners[i]) continue;
        items[i]->alternateIcon = owners[i]->icon();
        items[i]->setName(fundora::platform::format("%@ %@", {owners[i]->name, text("CACHE")}));
    }
}

}  // namespace purgora
