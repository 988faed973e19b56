/*
 * Implements a category's result list: findings are appended through several add overloads, then
 * summed, counted, removed and sorted in place. The overloads that take only a URL or a shared
 * item do no existence check. The ones with an icon or suburls skip a URL that does not exist and
 * keep only the suburls that exist. Every sort is stable, and its comparison is flipped for
 * descending order, so equal keys keep their insertion order in both directions.
 */
#include "purgora/engine/CleanerResult.h"

#include <algorithm>

#include "fundora/Path.h"
#include "fundora/volume/Unicode.h"

namespace purgora {

CleanerResult::CleanerResult(std::string name, std::optional<Image> icon, std::optional<std::string> describing,
                             std::optional<std::string> bundleId,
                             std::optional<CleanerSeverity> severity)
    : customSeverity(severity),
      bundleIdentifier(std::move(bundleId)),
      description(std::move(describing)),
      name_(std::move(name)),
      icon_(std::move(icon)) {}

// Unlike CleanerItem::count, there is no fallback of 1: the sum runs over the items only.
long CleanerResult::count() const { return sumOfCounts(items); }

CleanerSeverity CleanerResult::severity() const { return customSeverity ? *customSeverity : mostSevere(items); }

void CleanerResult::add(const Url& url) { items.push_back(std::make_shared<CleanerItem>(url)); }

void CleanerResult::add(std::shared_ptr<CleanerItem> item) {
    // A null item is ignored rather than stored.
    if (item) items.push_back(std::move(item));
}

void CleanerResult::add(const Url& url, std::optional<Image> alternateIcon, std::optional<std::string> name) {
    // Checked before the item is built, so a missing path leaves no item and nothing is measured.
    if (!fundora::Path::exists(url)) return;
    auto item = std::make_shared<CleanerItem>(url);
    item->alternateIcon = std::move(alternateIcon);
    if (name) item->setName(std::move(*name));
    items.push_back(std::move(item));
}

void CleanerResult::add(const Url& url, std::optional<std::string> name, const std::vector<Url>& suburls) {
    if (!fundora::Path::exists(url)) return;
    auto item = std::make_shared<CleanerItem>(url);
    if (name) item->setName(std::move(*name));
    for (const auto& s : suburls)
        if (fundora::Path::exists(s)) item->addSuburl(s);
    items.push_back(std::move(item));
}

std::uint64_t CleanerResult::totalSize() const {
    std::uint64_t total = 0;
    for (const auto& item : items) total += item->size();
    return total;
}

std::uint64_t CleanerResult::selectedSize() const {
    std::uint64_t total = 0;
    // Adds size() for every selected item, with or without a url, so an item without one adds its
    // suburls here although its own selectedSize() is 0.
    for (const auto& item : items)
        if (item->selected) total += item->size();
    return total;
}

long CleanerResult::selectedCount() const {
    return std::count_if(items.begin(), items.end(), [](const auto& i) { return i->selected; });
}

bool CleanerResult::hasDeletableItems() const {
    return std::any_of(items.begin(), items.end(), [](const auto& i) { return i->isDeletable(); });
}

void CleanerResult::removeItem(std::size_t index) {
    // An index past the end is ignored.
    if (index < items.size()) items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

namespace {

void sortDetailsByCount(CleanerItem& item, bool ascending) {
    std::stable_sort(item.details.begin(), item.details.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a->count() < b->count() : a->count() > b->count();
    });
}

}  // namespace

void CleanerResult::sortItemsByName(bool ascending) {
    std::stable_sort(items.begin(), items.end(), [ascending](const auto& a, const auto& b) {
        int c = fundora::platform::Unicode::compare(a->name(), b->name());
        return ascending ? c < 0 : c > 0;
    });
}

// Ascending order leaves the details as they are.
void CleanerResult::sortItemsBySize(bool ascending) {
    std::stable_sort(items.begin(), items.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a->size() < b->size() : a->size() > b->size();
    });
    // Largest findings first, each with its smallest lines first.
    if (!ascending)
        for (auto& item : items) sortDetailsByCount(*item, true);
}

void CleanerResult::sortItemsByCount(bool ascending) {
    std::stable_sort(items.begin(), items.end(), [ascending](const auto& a, const auto& b) {
        return ascending ? a->count() < b->count() : a->count() > b->count();
    });
    // Unlike the size sort, each item's details follow the items' direction, ascending or
    // descending.
    for (auto& item : items) sortDetailsByCount(*item, ascending);
}

}  // namespace purgora
