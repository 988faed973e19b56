/*
 * Runs the privacy categories and deletes their trace files on one worker thread, and reports to a
 * weakly held delegate through posted notifications. startSearch and both startCleaning overloads
 * first claim the engine with begin(). If a worker starts, search(), clean() or cleanUrls() runs
 * on it; otherwise the run ends at once with its start and finish events. loadCategories and reset
 * do nothing while flags_ shows a run. Every deletion goes through removeDatabase, so a database
 * file stays while a companion of it remains, and failures_ collects each URL left behind together
 * with its reason.
 */
#include "purgora/privacy/PrivacyProtector.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "fundora/Path.h"
#include "fundora/fs/ReplaceContents.h"
#include "fundora/platform/Diagnostics.h"
#include "fundora/platform/MainQueue.h"
#include "fundora/volume/Unicode.h"
#include "purgora/privacy/Database.h"
#include "purgora/privacy/PrivacyCategoriesFor.h"

namespace purgora {
// Uses privacyCategoriesForContext as the factory, so the categories follow the source of the
// process context.
PrivacyProtector::PrivacyProtector(bool loadNow) : PrivacyProtector(privacyCategoriesForContext, loadNow) {}

PrivacyProtector::PrivacyProtector(CategoryFactory factory, bool loadNow)
    : clock(secondsSince1970), factory_(std::move(factory)) {
    if (loadNow) loadCategories();
}

// Requests a stop first, so a running search or cleaning returns early. The join is needed because
// the worker's lambda captures this.
PrivacyProtector::~PrivacyProtector() {
    stop_.request_stop();
    if (worker_.joinable()) worker_.join();
}

std::weak_ptr<PrivacyProtectorDelegate> PrivacyProtector::delegate() const {
    std::lock_guard lock(delegateMutex_);
    return delegate_;
}

void PrivacyProtector::setDelegate(std::weak_ptr<PrivacyProtectorDelegate> delegate) {
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

// Counts files, not items. A selected item counts its own URL, if it has one, plus each suburl.
// For example, an item with a URL and two suburls counts 3, and an unselected item counts 0.
long PrivacyProtector::selectedCount() const {
    long count = 0;
    for (const auto& category : categories_)
        for (const auto& item : category->result()->items)
            if (item->selected) count += (item->url ? 1 : 0) + static_cast<long>(item->suburls.size());
    return count;
}

std::uint64_t PrivacyProtector::selectedSize() const {
    std::uint64_t total = 0;
    for (const auto& category : categories_)
        for (const auto& item : category->result()->items)
            if (item->selected) total += item->size();
    return total;
}

void PrivacyProtector::loadCategories() {
    // While a run is active the worker iterates categories_, so the list must not be replaced.
    if (flags_->running) return;
    categories_ = factory_ ? factory_() : PrivacyCategoryList{};
}

void PrivacyProtector::reset() {
    if (flags_->running) return;
    // Empties each result before dropping the categories, so any other holder of a result sees no
    // stale items.
    for (const auto& category : categories_) category->result()->removeAllItems();
    categories_.clear();
}

template <typename Fn>
void PrivacyProtector::notify(Fn fn) {
    postToDelegate(delegate(), std::move(fn));
}

// The run's last event: it ends the run when delivered, then reaches the delegate.
template <typename Fn>
void PrivacyProtector::finish(Fn fn) {
    postFinish(flags_, delegate(), std::move(fn));
}

// Claims the engine for a run; false when one is active.
bool PrivacyProtector::begin() {
    // A fresh stop source is made for each run, so a stop requested in an earlier run does not
    // cancel this one.
    if (!beginRun(*flags_, worker_)) return false;
    stop_ = std::stop_source();
    stopped_ = false;
    return true;
}

void PrivacyProtector::stop() {
    if (isRunning()) stop_.request_stop();
}

void PrivacyProtector::startSearch() {
    if (!begin()) return;
    // Fresh categories for every search, so no findings carry over from an earlier one.
    categories_ = factory_ ? factory_() : PrivacyCategoryList{};
    if (startWorker(worker_, [this] { search(); }, "privacy engine")) return;
    // No worker: the search ends at once, having found nothing.
    categories_.clear();
    notify([](PrivacyProtectorDelegate& d) { d.protectorDidStartSearch(); });
    finish([](PrivacyProtectorDelegate& d) { d.protectorDidFinishSearch(); });
}

void PrivacyProtector::startCleaning() {
    if (!begin()) return;
    if (startWorker(worker_, [this] { clean(); }, "privacy engine")) return;
    failures_.clear();
    recordUnstarted(categories_, failures_);
    notify([](PrivacyProtectorDelegate& d) { d.protectorDidStartCleaning(); });
    finishCleaning();
}

void PrivacyProtector::startCleaning(const std::vector<fundora::Url>& urls) {
    if (!begin()) return;
    if (startWorker(worker_, [this, urls] { cleanUrls(urls); }, "privacy engine")) return;
    failures_.clear();
    // Each requested URL is reported as not started, in the order it was given.
    for (const auto& url : urls) failures_.push_back({url, kCleaningNotStarted});
    notify([](PrivacyProtectorDelegate& d) { d.protectorDidStartCleaning(); });
    finishCleaning();
}

void PrivacyProtector::search() {
    flags_->busy = true;
    notify([](PrivacyProtectorDelegate& d) { d.protectorDidStartSearch(); });
    // Cleared only here, at the start of a search. Across the loop it gathers each category's
    // notes in search order.
    unreadable_.clear();
    // Protected items are read once per search and applied to every category.
    const auto protectedItems = fundora::protection::ProtectedItems::ofCurrentVolume();
    const std::size_t n = categories_.size();
    // k counts from 1 so that progress reaches 1.0 on the last category: with n=4 it reports 0.25,
    // 0.5, 0.75 and 1.0. A stop is checked before each category; a category that is already
    // running sees the stop through its token.
    for (std::size_t k = 1; k <= n && !stop_.stop_requested(); ++k) {
        const auto& category = categories_[k - 1];
        category->setStopToken(stop_.get_token());
        // Captures the result from before the search. result() is read again afterwards, because a
        // category may replace its result during search().
        notify([result = category->result()](PrivacyProtectorDelegate& d) { d.protectorWillSearchCategory(result); });
        category->search();
        withoutProtected(*category->result(), protectedItems);
        unreadable_.insert(unreadable_.end(), category->unreadable().begin(), category->unreadable().end());
        const float progress = static_cast<float>(k) / static_cast<float>(n);
        notify([progress](PrivacyProtectorDelegate& d) { d.protectorDidUpdateSearchProgress(progress); });
    }
    // True whenever a stop was requested by the end, even if it came after the last category.
    stopped_ = stop_.stop_requested();
    // Categories without findings are removed. The stable sort orders the rest by name, and
    // categories with the same name keep their search order.
    std::erase_if(categories_, [](const auto& c) { return c->result()->items.empty(); });
    std::stable_sort(categories_.begin(), categories_.end(), [](const auto& a, const auto& b) {
        return fundora::platform::Unicode::compare(a->result()->name(), b->result()->name()) < 0;
    });
    finish([](PrivacyProtectorDelegate& d) { d.protectorDidFinishSearch(); });
}

// Announces, deletes and remembers a failure; true when nothing is left at the URL.
// With `scanned`, only the object the search listed is deleted (a replacement stays).
bool PrivacyProtector::remove(const fundora::Url& url, const fundora::fs::ItemIdentity* scanned) {
    notify([url](PrivacyProtectorDelegate& d) { d.protectorWillRemoveItem(url); });
    // deleteEntry returns nothing on success, or the reason the entry is still there.
    std::optional<std::string> left = deleteEntry(url, scanned, wall_);
    if (left) failures_.push_back({url, std::move(*left)});
    return !left;
}

// As remove(), but a file beside which a companion of it is still found (listed or
// not, deletable or not) is kept and reported with kKeptForCompanion.
bool PrivacyProtector::removeDatabase(const fundora::Url& url, const fundora::fs::ItemIdentity* scanned) {
    // Companion files are never held back by this check. A main file next to any existing
    // companion is kept: for example, a History.db whose History.db-wal could not be deleted stays
    // and is reported.
    if (!Database::isCompanion(url) && !Database::companions(url).empty()) {
        failures_.push_back({url, kKeptForCompanion});
        return false;
    }
    return remove(url, scanned);
}

void PrivacyProtector::clean() {
    notify([](PrivacyProtectorDelegate& d) { d.protectorDidStartCleaning(); });
    failures_.clear();
    // Protected items are read again for each cleaning run, so later changes to protection apply.
    wall_ = fundora::protection::ProtectedItems::ofCurrentVolume();
    std::size_t itemCount = 0;
    for (const auto& category : categories_) itemCount += category->result()->items.size();
    // When itemCount is 0 the loops do no work and this total is never used as a divisor.
    const float total = static_cast<float>(itemCount);
    std::size_t k = 0;

    std::vector<std::shared_ptr<CleanerResult>> emptied;
    // Records each item the run reached, so the end of the run can tell whether a stop left
    // anything untouched.
    std::set<const CleanerItem*> reached;
    for (const auto& category : categories_) {
        if (stop_.stop_requested()) break;
        auto result = category->result();
        std::vector<const CleanerItem*> drop;
        for (const auto& item : result->items) {
            if (stop_.stop_requested()) break;
            reached.insert(item.get());
            // A selected item with replacement contents has them written over its file in place
            // instead of being deleted. The recorded identity is passed so that only the file the
            // search listed is changed.
            if (item->selected && item->replacement && item->url) {
                notify([url = item->url->url](PrivacyProtectorDelegate& d) { d.protectorWillRemoveItem(url); });
                auto left = fundora::fs::replaceContents(item->url->url.path, *item->replacement, &item->url->identity);
                if (left) failures_.push_back({item->url->url, std::move(*left)});
                else drop.push_back(item.get());
            } else if (item->selected) {
                // The suburls (journals, -wal files, grouped lists) go first, the companions
                // among them before the rest whatever order the category listed them in; then
                // the file itself, and only when none is left: a journal must never outlive
                // its database.
                std::vector<std::shared_ptr<fundora::FileUrl>> order = item->suburls;
                // A stable partition moves the companions to the front and keeps the category's
                // order within each group.
                std::stable_partition(order.begin(), order.end(),
                                      [](const auto& sub) { return Database::isCompanion(sub->url); });
                std::vector<const fundora::FileUrl*> gone;
                for (const auto& sub : order)
                    if (removeDatabase(sub->url, &sub->identity)) gone.push_back(sub.get());
                // Removes the deleted suburls from the item, so that what is left lists only the
                // files that are still there.
                std::erase_if(item->suburls, [&](const auto& sub) {
                    return std::find(gone.begin(), gone.end(), sub.get()) != gone.end();
                });
                // Any suburl that remains, whether a companion or not, keeps the item's main file.
                if (item->url && !item->suburls.empty()) {
                    failures_.push_back({item->url->url, kKeptForCompanion});
                } else if (item->url) {
                    if (removeDatabase(item->url->url, &item->url->identity)) drop.push_back(item.get());
                } else if (item->suburls.empty()) {
                    drop.push_back(item.get());
                }
            }
            ++k;
            // At most one progress report per 25 ms; every item, selected or not, is a step.
            const double now = clock();
            // For example, with lastUpdate at 9.990 s a step at 10.000 s reports nothing, while a
            // step at 10.030 s reports and moves lastUpdate to 10.030.
            if (now > lastUpdate + 0.025) {
                const float progress = static_cast<float>(k) / total;
                notify([progress](PrivacyProtectorDelegate& d) { d.protectorDidUpdateCleaningProgress(progress); });
                lastUpdate = now;
            }
        }
        // Dropped items are erased only after the loop, because the loop was iterating
        // result->items.
        std::erase_if(result->items, [&](const auto& item) {
            return std::find(drop.begin(), drop.end(), item.get()) != drop.end();
        });
        if (result->items.empty()) emptied.push_back(result);
    }
    // Stopped before its end: what the run did not reach stays, and says so. A stop that
    // came after the last item stopped nothing.
    stopped_ = stop_.stop_requested() && reached.size() < itemCount;
    if (stopped_) recordUnstarted(categories_, failures_, kCleaningStopped, reached);
    // A category left without findings leaves the list until the next search.
    for (const auto& result : emptied) {
        // Categories are matched by their result object, and only the first match is erased.
        auto it = std::find_if(categories_.begin(), categories_.end(),
                               [&](const auto& c) { return c->result() == result; });
        if (it != categories_.end()) categories_.erase(it);
    }
    finishCleaning();
}

void PrivacyProtector::cleanUrls(std::vector<fundora::Url> urls) {
    notify([](PrivacyProtectorDelegate& d) { d.protectorDidStartCleaning(); });
    failures_.clear();
    wall_ = fundora::protection::ProtectedItems::ofCurrentVolume();
    const float n = static_cast<float>(urls.size());
    // Companions first here too, and a database whose companion stays is kept.
    std::stable_partition(urls.begin(), urls.end(), [](const fundora::Url& url) { return Database::isCompanion(url); });
    std::size_t k = 1;
    for (; k <= urls.size() && !stop_.stop_requested(); ++k) {
        // The outcome is recorded in failures_; the return value is not needed here.
        removeDatabase(urls[k - 1], nullptr);
        const float progress = static_cast<float>(k) / n;
        notify([progress](PrivacyProtectorDelegate& d) { d.protectorDidUpdateCleaningProgress(progress); });
    }
    // For example, with 5 URLs and a stop seen after the second, the loop exits with k=3, so
    // stopped_ is true and URLs 3 to 5 are marked stopped. A stop after the last URL leaves k=6,
    // so stopped_ is false.
    stopped_ = k <= urls.size();
    for (; k <= urls.size(); ++k) failures_.push_back({urls[k - 1], kCleaningStopped});
    finishCleaning();
}

void PrivacyProtector::finishCleaning() {
    finish([](PrivacyProtectorDelegate& d) {
        // A final progress of 1.0 is sent on every end of a cleaning run, including one that was
        // stopped or never started.
        d.protectorDidUpdateCleaningProgress(1.0f);
        d.protectorDidFinishCleaning();
    });
}

}  // namespace purgora
