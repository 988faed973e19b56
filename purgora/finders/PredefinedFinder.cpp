/*
 * Turns found file-system entries into measured findings for the predefined finders, and those
 * into items of the one result made at construction. Both appendEntries and groupItem go through
 * measured(), so nested-entry pruning, progress counting and stop checks apply to both alike. Only
 * appendEntries adds items to the result; groupItem leaves placing its item to the caller.
 */
#include "purgora/finders/PredefinedFinder.h"

#include <set>

#include "fundora/Path.h"
#include "fundora/apps/FileIconManager.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/text/Strings.h"

namespace purgora {

// result_ reads icon_, which is declared before it and so is already initialised; declaring
// result_ first would hand the result an empty icon.
PredefinedFinder::PredefinedFinder(std::optional<Image> icon, std::string_view nameKey,
                                   std::string_view descriptionKey, std::optional<std::string> bundleIdentifier,
                                   bool special)
    : icon_(std::move(icon)),
      result_(std::make_shared<CleanerResult>(text(nameKey), icon_, text(descriptionKey), std::nullopt, std::nullopt)),
      bundleIdentifier_(std::move(bundleIdentifier)),
      special_(special) {}

namespace {

// The entries that are not inside another one of the list, each once, in order.
std::vector<Url> outermost(const std::vector<Url>& entries) {
    std::set<std::string> paths;
    for (const auto& e : entries) paths.insert(e.path);
    std::set<std::string> taken;
    std::vector<Url> out;
    for (const auto& e : entries) {
        bool inside = false;
        // Walks up the path's ancestors, one slash at a time. For "/a/b/c" it tries "/a/b", then
        // "/a". The loop stops at slash 0, so "/" itself is never tried. With {"/a", "/a/b"},
        // "/a/b" is dropped as inside "/a".
        for (auto slash = e.path.rfind('/'); slash != std::string::npos && slash > 0 && !inside;
             slash = e.path.rfind('/', slash - 1))
            inside = paths.count(e.path.substr(0, slash)) > 0;
        // taken keeps only the first spelling of a repeated path, so {"/a", "/a"} yields one "/a".
        if (!inside && taken.insert(e.path).second) out.push_back(e);
    }
    return out;
}

}  // namespace

std::vector<std::shared_ptr<FileUrl>> PredefinedFinder::measured(const std::vector<Url>& all) const {
    if (all.empty() || stopRequested()) return {};
    const std::vector<Url> entries = outermost(all);
    // The identity comes from the descriptor each measurement opened: a deletion later
    // removes only the object whose size the user was shown.
    // Counted as found, then measured, for the search's progress: entries, not rows.
    countFound(entries.size());
    const auto stats = fundora::Path::itemStats(entries, stopToken());
    // A stop during the walks returns nothing, rather than sizes measured only in part.
    if (stopRequested()) return {};
    std::vector<std::shared_ptr<FileUrl>> out;
    out.reserve(entries.size());
    std::uint64_t bytes = 0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        out.push_back(std::make_shared<FileUrl>(entries[i], stats[i].size, stats[i].identity));
        bytes += stats[i].size;
    }
    countMeasured(entries.size(), bytes);
    return out;
}

std::vector<std::shared_ptr<CleanerItem>> PredefinedFinder::appendEntries(const std::vector<Url>& entries) {
    std::vector<std::shared_ptr<CleanerItem>> items;
    for (auto& file : measured(entries)) {
        items.push_back(std::make_shared<CleanerItem>(std::move(file)));
        result_->add(items.back());
    }
    return items;
}

std::shared_ptr<CleanerItem> PredefinedFinder::appendEntry(const Url& entry, std::optional<std::string> name) {
    auto items = appendEntries({entry});
    if (items.empty()) return nullptr;
    if (name) items.front()->setName(std::move(*name));
    return items.front();
}

std::shared_ptr<CleanerItem> PredefinedFinder::groupItem(std::string name, const std::vector<Url>& entries,
                                                         std::optional<Image> alternateIcon) const {
    // The group holds its entries only as suburls, so its own url list stays empty.
    auto item = std::make_shared<CleanerItem>(std::move(name), std::vector<Url>{}, std::nullopt, std::nullopt);
    item->alternateIcon = std::move(alternateIcon);
    item->selected = false;
    item->suburls = measured(entries);
    return item;
}

std::string PredefinedFinder::text(std::string_view key) {
    return fundora::platform::L(fundora::platform::StringTable::library, key);
}

Image PredefinedFinder::applicationIcon(const std::string& applicationName) {
    return fundora::FileIconManager::shared().icon(applicationName);
}

std::string PredefinedFinder::volumePath(const Url& entry) {
    std::string root = fundora::platform::current()->volumeRoot;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    if (root.empty() || root == "/") return entry.path;
    // "/Volumes/Mac/Users/ann" becomes "/Users/ann". "/Volumes/MacX/a" is left whole, because the
    // character after the root is not '/'.
    if (entry.path.size() > root.size() && entry.path.compare(0, root.size(), root) == 0 &&
        entry.path[root.size()] == '/')
        return entry.path.substr(root.size());
    return entry.path;
}

}  // namespace purgora
