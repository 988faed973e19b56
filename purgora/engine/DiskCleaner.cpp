#include "purgora/engine/DiskCleaner.h"

#include <algorithm>
#include <chrono>
#include <set>

#include "fundora/Path.h"
#include "fundora/platform/MainQueue.h"
#include "purgora/finders/PredefinedCategories.h"

namespace purgora {
namespace {

double secondsSince1970() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

std::uint64_t sumSizes(const CategoryList& categories, bool selectedOnly) {
    std::uint64_t total = 0;
    for (const auto& category : categories)
        for (const auto& item : category->result()->items)
            if (!selectedOnly || item->selected) total += item->size();
    return total;
}

}  // namespace

DiskCleaner::DiskCleaner() : clock(secondsSince1970) {}

DiskCleaner::DiskCleaner(std::shared_ptr<IDiskCleanerCategory> category)
    : DiskCleaner(CategoryList{std::move(category)}) {}

DiskCleaner::DiskCleaner(CategoryList categories)
    : clock(secondsSince1970), categories_(categories), ownCategories_(std::move(categories)), usePredefined_(false) {}

DiskCleaner::~DiskCleaner() {
    stopping_ = true;
    if (worker_.joinable()) worker_.join();
}

void DiskCleaner::setCategories(CategoryList categories) {
    if (running_) return;
    ownCategories_ = categories;
    categories_ = std::move(categories);
}

std::weak_ptr<DiskCleanerDelegate> DiskCleaner::delegate() const {
    std::lock_guard lock(delegateMutex_);
    return delegate_;
}

void DiskCleaner::setDelegate(std::weak_ptr<DiskCleanerDelegate> delegate) {
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

std::uint64_t DiskCleaner::totalSize() const { return sumSizes(categories_, false); }
std::uint64_t DiskCleaner::selectedSize() const { return sumSizes(categories_, true); }

void DiskCleaner::resetResults() {
    if (running_) return;
    for (const auto& category : categories_) category->result()->removeAllItems();
}

template <typename Fn>
void DiskCleaner::notify(Fn fn) {
    fundora::platform::postToMain([weak = delegate(), fn = std::move(fn)] {
        if (auto d = weak.lock()) fn(*d);
    });
}

// Claims the engine for a run; false when one is active.
bool DiskCleaner::begin() {
    if (running_.exchange(true)) return false;
    // The previous run has posted its last event; wait for its thread to end.
    if (worker_.joinable()) worker_.join();
    return true;
}

void DiskCleaner::startSearch() {
    if (!begin()) return;
    if (usePredefined_) {
        categories_ = predefinedCategories();
    } else {
        // Categories a cleaning run dropped come back: every search scans the whole list.
        categories_ = ownCategories_;
        for (const auto& category : categories_) category->result()->removeAllItems();
    }
    worker_ = std::thread([this] { search(); });
}

void DiskCleaner::startCleaning() {
    if (!begin()) return;
    worker_ = std::thread([this] { clean(); });
}

void DiskCleaner::startCleaning(const std::vector<fundora::Url>& urls) {
    if (!begin()) return;
    worker_ = std::thread([this, urls] { cleanUrls(urls); });
}

void DiskCleaner::search() {
    busy_ = true;
    notify([](DiskCleanerDelegate& d) { d.didStartSearch(); });
    const std::size_t n = categories_.size();
    for (std::size_t k = 1; k <= n && !stopping_; ++k) {
        const auto& category = categories_[k - 1];
        notify([result = category->result()](DiskCleanerDelegate& d) { d.willSearchCategory(result); });
        category->search();
        const float progress = static_cast<float>(k) / static_cast<float>(categories_.size());
        // Measured here, where the results live, so that the main thread never reads
        // them while this thread fills the next category.
        const std::uint64_t selected = sumSizes(categories_, true);
        notify([selected, progress](DiskCleanerDelegate& d) {
            d.didUpdateSelectedSize(selected);
            d.didUpdateProgress(progress);
        });
    }
    busy_ = false;
    running_ = false;
    notify([](DiskCleanerDelegate& d) { d.didFinishSearch(); });
}

// Announces, deletes and remembers a failure; true when nothing is left at the URL.
// A scanned entry goes only while it is still the object the scan listed.
bool DiskCleaner::remove(const fundora::Url& url, const fundora::fs::ItemIdentity* scanned) {
    notify([url](DiskCleanerDelegate& d) { d.willRemoveItem(url); });
    fundora::fs::RemoveReport report =
        scanned ? fundora::Path::removeScanned(url, *scanned) : fundora::Path::removeReporting(url);
    if (!report.gone) {
        std::string reason = report.changedSinceScan ? fundora::fs::kChangedSinceScan
                             : report.failures.empty() ? "could not be deleted"
                                                       : report.failures.front();
        failures_.push_back({url, std::move(reason)});
    }
    return report.gone;
}

void DiskCleaner::clean() {
    notify([](DiskCleanerDelegate& d) { d.didStartCleaning(); });
    failures_.clear();
    std::size_t itemCount = 0;
    for (const auto& category : categories_) itemCount += category->result()->items.size();
    const float total = static_cast<float>(itemCount);
    std::size_t k = 0;

    std::vector<std::string> emptiedNames;
    for (const auto& category : categories_) {
        if (stopping_) break;
        auto& items = category->result()->items;
        std::set<const CleanerItem*> drop;
        for (const auto& item : items) {
            if (stopping_) break;
            if (item->selected) {
                bool urlGone = true;
                if (item->url) urlGone = remove(item->url->url, &item->url->identity);
                std::vector<std::string> removed;
                for (const auto& sub : item->suburls)
                    if (remove(sub->url, &sub->identity)) removed.push_back(sub->url.path);
                for (const auto& path : removed) {
                    auto it = std::find_if(item->suburls.begin(), item->suburls.end(),
                                           [&](const auto& s) { return s->url.path == path; });
                    if (it != item->suburls.end()) item->suburls.erase(it);
                }
                if (item->url && urlGone) drop.insert(item.get());
                else if (urlGone && item->suburls.empty()) drop.insert(item.get());
            }
            ++k;
            // At most one progress report per 25 ms.
            const double now = clock();
            if (now > lastUpdate + 0.025) {
                const float progress = static_cast<float>(k) / total;
                notify([progress](DiskCleanerDelegate& d) { d.didUpdateProgress(progress); });
                lastUpdate = now;
            }
        }
        std::erase_if(items, [&](const auto& item) { return drop.count(item.get()) > 0; });
        if (items.empty()) emptiedNames.push_back(category->result()->name());
    }
    // A category left without findings leaves the list until the next search.
    for (const auto& name : emptiedNames) {
        auto it = std::find_if(categories_.begin(), categories_.end(),
                               [&](const auto& c) { return c->result()->name() == name; });
        if (it != categories_.end()) categories_.erase(it);
    }
    running_ = false;
    notify([](DiskCleanerDelegate& d) {
        d.didUpdateProgress(1.0f);
        d.didFinishCleaning();
    });
}

void DiskCleaner::cleanUrls(std::vector<fundora::Url> urls) {
    notify([](DiskCleanerDelegate& d) { d.didStartCleaning(); });
    failures_.clear();
    const float n = static_cast<float>(urls.size());
    for (std::size_t k = 1; k <= urls.size() && !stopping_; ++k) {
        remove(urls[k - 1], nullptr);  // the answer does not matter here: results are left alone
        const float progress = static_cast<float>(k) / n;
        notify([progress](DiskCleanerDelegate& d) { d.didUpdateProgress(progress); });
    }
    running_ = false;
    notify([](DiskCleanerDelegate& d) {
        d.didUpdateProgress(1.0f);
        d.didFinishCleaning();
    });
}

}  // namespace purgora
