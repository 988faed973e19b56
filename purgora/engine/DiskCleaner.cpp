#include "purgora/engine/DiskCleaner.h"

#include <algorithm>
#include <chrono>
#include <set>
#include <system_error>

#include "fundora/Path.h"
#include "fundora/platform/Diagnostics.h"
#include "fundora/platform/MainQueue.h"
#include "fundora/volumes/VolumeIdentity.h"
#include "purgora/finders/CleanupCategoriesFor.h"

namespace purgora {
namespace {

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
    stop_.request_stop();
    if (worker_.joinable()) worker_.join();
}

void DiskCleaner::setCategories(CategoryList categories) {
    if (isRunning()) return;
    ownCategories_ = categories;
    categories_ = std::move(categories);
}

void DiskCleaner::setTrash(std::optional<fundora::trash::TrashCan> trash) {
    if (isRunning()) return;
    trash_ = std::move(trash);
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
    if (isRunning()) return;
    for (const auto& category : categories_) category->result()->removeAllItems();
}

template <typename Fn>
void DiskCleaner::notify(Fn fn) {
    postToDelegate(delegate(), std::move(fn));
}

template <typename Fn>
void DiskCleaner::finish(Fn fn) {
    postFinish(flags_, delegate(), std::move(fn));
}

// Claims the engine for a run; false when one is active.
bool DiskCleaner::begin() {
    if (!beginRun(*flags_, worker_)) return false;
    stop_ = std::stop_source();
    stopped_ = false;
    return true;
}

void DiskCleaner::stop() {
    if (isRunning()) stop_.request_stop();
}


void DiskCleaner::startSearch() {
    if (!begin()) return;
    if (usePredefined_) {
        categories_ = cleanupCategoriesForContext();
    } else {
        // Categories a cleaning run dropped come back: every search scans the whole list.
        categories_ = ownCategories_;
        for (const auto& category : categories_) category->result()->removeAllItems();
    }
    // Counted figures reach the delegate through the main queue; the tally limits how
    // often they are posted.
    tally_ = std::make_shared<SearchTally>([delegate = delegate()](const SearchCounts& counts) {
        postToDelegate(delegate, [counts](DiskCleanerDelegate& d) { d.didUpdateSearchCounts(counts); });
    });
    for (const auto& category : categories_) {
        category->setStopToken(stop_.get_token());
        category->setTally(tally_);
    }
    flags_->busy = true;
    if (startWorker(worker_, [this] { search(); }, "engine")) return;
    // No worker: the search ends at once with the empty results.
    notify([](DiskCleanerDelegate& d) { d.didStartSearch(); });
    finish([](DiskCleanerDelegate& d) { d.didFinishSearch(); });
}

void DiskCleaner::startCleaning() {
    if (!begin()) return;
    if (startWorker(worker_, [this] { clean(); }, "engine")) return;
    // No worker: nothing is deleted, and every selected entry says so.
    failures_.clear();
    trashed_.clear();
    recordUnstarted(categories_, failures_);
    notify([](DiskCleanerDelegate& d) { d.didStartCleaning(); });
    finish([](DiskCleanerDelegate& d) {
        d.didUpdateProgress(1.0f);
        d.didFinishCleaning();
    });
}

void DiskCleaner::startCleaning(const std::vector<fundora::Url>& urls) {
    if (!begin()) return;
    if (startWorker(worker_, [this, urls] { cleanUrls(urls); }, "engine")) return;
    failures_.clear();
    trashed_.clear();
    for (const auto& url : urls) failures_.push_back({url, kCleaningNotStarted});
    notify([](DiskCleanerDelegate& d) { d.didStartCleaning(); });
    finish([](DiskCleanerDelegate& d) {
        d.didUpdateProgress(1.0f);
        d.didFinishCleaning();
    });
}

void DiskCleaner::search() {
    notify([](DiskCleanerDelegate& d) { d.didStartSearch(); });
    const auto protectedItems = fundora::protection::ProtectedItems::ofCurrentVolume();
    // A volume gone from its folder is not searched: what is there now is not the volume.
    const std::size_t n = fundora::volumes::volumeGone() ? 0 : categories_.size();
    for (std::size_t k = 1; k <= n && !stop_.stop_requested(); ++k) {
        const auto& category = categories_[k - 1];
        notify([result = category->result()](DiskCleanerDelegate& d) { d.willSearchCategory(result); });
        category->search();
        withoutProtected(*category->result(), protectedItems);
        const float progress = static_cast<float>(k) / static_cast<float>(categories_.size());
        // Measured here, where the results live, so that the main thread never reads
        // them while this thread fills the next category.
        const std::uint64_t selected = sumSizes(categories_, true);
        // Every count of the category is in: the figures it ended with, whatever the
        // tally's pace let through.
        notify([selected, progress, counts = tally_->counts()](DiskCleanerDelegate& d) {
            d.didUpdateSearchCounts(counts);
            d.didUpdateSelectedSize(selected);
            d.didUpdateProgress(progress);
        });
    }
    stopped_ = stop_.stop_requested();
    finish([](DiskCleanerDelegate& d) { d.didFinishSearch(); });
}

// Announces, deletes and remembers a failure; true when nothing is left at the URL.
// A scanned entry goes only while it is still the object the scan listed.
bool DiskCleaner::remove(const fundora::Url& url, const fundora::fs::ItemIdentity* scanned, std::uint64_t size,
                         const fundora::protection::ProtectedItems& wall) {
    notify([url](DiskCleanerDelegate& d) { d.willRemoveItem(url); });
    std::optional<std::string> left =
        trash_ ? trashEntry(url, scanned, size, *trash_, trashed_, wall) : deleteEntry(url, scanned, wall);
    if (left) failures_.push_back({url, std::move(*left)});
    return !left;
}

void DiskCleaner::clean() {
    notify([](DiskCleanerDelegate& d) { d.didStartCleaning(); });
    failures_.clear();
    trashed_.clear();
    // A volume gone from its folder since it was chosen: nothing is deleted, each entry says why.
    if (auto gone = fundora::volumes::volumeGone()) {
        recordUnstarted(categories_, failures_, "not deleted: " + *gone);
        finish([](DiskCleanerDelegate& d) {
            d.didUpdateProgress(1.0f);
            d.didFinishCleaning();
        });
        return;
    }
    // The protected folders, taken once for the whole run.
    const auto wall = fundora::protection::ProtectedItems::ofCurrentVolume();
    std::size_t itemCount = 0;
    for (const auto& category : categories_) itemCount += category->result()->items.size();
    const float total = static_cast<float>(itemCount);
    std::size_t k = 0;

    std::set<const IDiskCleanerCategory*> emptied;
    std::set<const CleanerItem*> reached;
    for (const auto& category : categories_) {
        if (stop_.stop_requested()) break;
        auto& items = category->result()->items;
        std::set<const CleanerItem*> drop;
        for (const auto& item : items) {
            if (stop_.stop_requested()) break;
            reached.insert(item.get());
            if (item->selected) {
                bool urlGone = true;
                if (item->url) urlGone = remove(item->url->url, &item->url->identity, item->url->size, wall);
                std::vector<std::string> removed;
                for (const auto& sub : item->suburls)
                    if (remove(sub->url, &sub->identity, sub->size, wall)) removed.push_back(sub->url.path);
                for (const auto& path : removed) {
                    auto it = std::find_if(item->suburls.begin(), item->suburls.end(),
                                           [&](const auto& s) { return s->url.path == path; });
                    if (it != item->suburls.end()) item->suburls.erase(it);
                }
                // An item leaves only when nothing of it is left; one whose url went but
                // some suburls stayed keeps those, so the failure stays visible.
                if (urlGone && item->suburls.empty()) drop.insert(item.get());
                else if (urlGone) item->url.reset();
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
        if (items.empty()) emptied.insert(category.get());
    }
    // Stopped before its end: what the run did not reach stays, and says so. A stop that
    // came after the last item stopped nothing.
    stopped_ = stop_.stop_requested() && reached.size() < itemCount;
    if (stopped_) recordUnstarted(categories_, failures_, kCleaningStopped, reached);
    // A category left without findings leaves the list until the next search; the
    // category itself, not another one that has the same name.
    std::erase_if(categories_, [&](const auto& c) { return emptied.count(c.get()) > 0; });
    finish([](DiskCleanerDelegate& d) {
        d.didUpdateProgress(1.0f);
        d.didFinishCleaning();
    });
}

void DiskCleaner::cleanUrls(std::vector<fundora::Url> urls) {
    notify([](DiskCleanerDelegate& d) { d.didStartCleaning(); });
    failures_.clear();
    trashed_.clear();
    if (auto gone = fundora::volumes::volumeGone()) {
        for (const auto& url : urls) failures_.push_back({url, "not deleted: " + *gone});
        urls.clear();
    }
    const auto wall = fundora::protection::ProtectedItems::ofCurrentVolume();
    const float n = static_cast<float>(urls.size());
    std::size_t k = 1;
    for (; k <= urls.size() && !stop_.stop_requested(); ++k) {
        remove(urls[k - 1], nullptr, 0, wall);  // the answer does not matter here: results are left alone
        const float progress = static_cast<float>(k) / n;
        notify([progress](DiskCleanerDelegate& d) { d.didUpdateProgress(progress); });
    }
    stopped_ = k <= urls.size();
    for (; k <= urls.size(); ++k) failures_.push_back({urls[k - 1], kCleaningStopped});
    finish([](DiskCleanerDelegate& d) {
        d.didUpdateProgress(1.0f);
        d.didFinishCleaning();
    });
}

}  // namespace purgora
