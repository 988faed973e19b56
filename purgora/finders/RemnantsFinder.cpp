#include "purgora/finders/RemnantsFinder.h"

#include <algorithm>
#include <unordered_set>

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "fundora/apps/Apps.h"
#include "fundora/platform/Strings.h"
#include "fundora/platform/Unicode.h"

namespace purgora {
namespace {

using fundora::Directory;
using fundora::Path;
using fundora::platform::L;
using fundora::platform::StringTable;

bool isAppleFolder(const std::string& name) { return name.rfind("com.apple.", 0) == 0; }

// The visible subfolders of ~/Library/Caches, without Apple's own.
std::vector<Url> cacheFolders() {
    std::vector<Url> folders = Path::contents(
        Directory::url(Directory::caches), true,
        fundora::skipsSubdirectoryDescendants | fundora::skipsPackageDescendants | fundora::skipsHiddenFiles);
    std::erase_if(folders, [](const Url& u) { return isAppleFolder(u.lastPathComponent()); });
    return folders;
}

bool hasThreeParts(const std::string& name) { return std::count(name.begin(), name.end(), '.') == 2; }

}  // namespace

RemnantsFinder::RemnantsFinder()
    : icon_(Path::icon(Directory::path(Directory::applications))),
      result_(std::make_shared<CleanerResult>(L(StringTable::library, "REMNANTS"), icon_,
                                              L(StringTable::library, "REMNANTS_FINDER_DESC"), std::nullopt,
                                              std::nullopt)) {}

void RemnantsFinder::search() {
    const auto apps = fundora::Apps::installed(true);
    if (stopRequested()) return;
    const auto containers = Path::containerFolders(true);
    const auto caches = cacheFolders();
    if (stopRequested()) return;

    // Every identifier an installed application owns, itself and its nested bundles,
    // in canonical form: a set answers exactly what a walk over the catalogue would.
    std::unordered_set<std::string> owned;
    for (const auto& app : apps) {
        owned.insert(fundora::platform::Unicode::canonical(app->identifier));
        for (const auto& child : app->children) owned.insert(fundora::platform::Unicode::canonical(child->identifier));
    }
    auto isOwned = [&](const std::string& name) {
        return owned.count(fundora::platform::Unicode::canonical(name)) > 0;
    };

    std::vector<Url> remnants;
    for (const auto& folder : containers)
        if (!isOwned(folder.lastPathComponent())) remnants.push_back(folder);
    for (const auto& folder : caches) {
        const std::string name = folder.lastPathComponent();
        if (hasThreeParts(name) && !isOwned(name)) remnants.push_back(folder);
    }
    // Measuring is where a search spends its time: many small folders are measured
    // side by side rather than one after another.
    // A stop ends the walks early; folders measured only in part are not reported.
    const auto sizes = Path::itemSizes(remnants, stopToken());
    if (stopRequested()) return;
    for (std::size_t i = 0; i < remnants.size(); ++i)
        result_->add(std::make_shared<CleanerItem>(std::make_shared<fundora::FileUrl>(remnants[i], sizes[i])));
}

RemnantsFinder::Kind RemnantsFinder::kindOf(const CleanerItem& item) {
    if (!item.url) return Kind::cache;
    return item.url->url.deletingLastPathComponent().path == Directory::path(Directory::containers) ? Kind::container
                                                                                                     : Kind::cache;
}

}  // namespace purgora
