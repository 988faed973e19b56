#include "purgora/finders/PredefinedFinder.h"

#include "fundora/Path.h"
#include "fundora/apps/FileIconManager.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/platform/Strings.h"

namespace purgora {

PredefinedFinder::PredefinedFinder(std::optional<Image> icon, std::string_view nameKey,
                                   std::string_view descriptionKey, std::optional<std::string> bundleIdentifier,
                                   bool special)
    : icon_(std::move(icon)),
      result_(std::make_shared<CleanerResult>(text(nameKey), icon_, text(descriptionKey), std::nullopt, std::nullopt)),
      bundleIdentifier_(std::move(bundleIdentifier)),
      special_(special) {}

std::vector<std::shared_ptr<FileUrl>> PredefinedFinder::measured(const std::vector<Url>& entries) const {
    if (entries.empty() || stopRequested()) return {};
    // The identity comes from the descriptor each measurement opened: a deletion later
    // removes only the object whose size the user was shown.
    const auto stats = fundora::Path::itemStats(entries, stopToken());
    if (stopRequested()) return {};
    std::vector<std::shared_ptr<FileUrl>> out;
    out.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i)
        out.push_back(std::make_shared<FileUrl>(entries[i], stats[i].size, stats[i].identity));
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
    if (entry.path.size() > root.size() && entry.path.compare(0, root.size(), root) == 0 &&
        entry.path[root.size()] == '/')
        return entry.path.substr(root.size());
    return entry.path;
}

}  // namespace purgora
