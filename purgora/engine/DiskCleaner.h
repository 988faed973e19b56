#pragma once
// The cleaner engine. It owns a list of categories, scans them one after another on a
// worker thread, deletes the selected findings on a worker thread, and tells its
// delegate about it through the main queue.
//
// Thread rules:
// - Call every operation from the main thread (the thread that runs the main queue).
// - One run at a time: startSearch()/startCleaning() while a run of this engine is
//   active do nothing. A run is active from its start until it posts its last event,
//   so a delegate may start the next run from didFinishSearch()/didFinishCleaning().
// - Results and categories belong to the worker while a run is active; read them after
//   the finishing event. The worker thread is owned by the engine and joined when the
//   engine is destroyed (a run in progress stops at the next item or category).
// - Delegate calls arrive on the main queue, in order; a released delegate gets none.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "fundora/fs/ItemIdentity.h"
#include "purgora/engine/IDiskCleaner.h"

namespace purgora {

// Something a cleaning run could not delete, and why.
struct CleaningFailure {
    fundora::Url url;
    std::string reason;
};

class DiskCleaner final : public IDiskCleaner {
public:
    // The predefined categories, installed afresh at every search.
    DiskCleaner();
    // Exactly these categories; every search runs all of them again.
    explicit DiskCleaner(std::shared_ptr<IDiskCleanerCategory> category);
    explicit DiskCleaner(CategoryList categories);
    ~DiskCleaner() override;
    DiskCleaner(const DiskCleaner&) = delete;
    DiskCleaner& operator=(const DiskCleaner&) = delete;

    // True while the search thread scans (not during cleaning).
    bool isBusy() const override { return busy_.load(); }
    void setBusy(bool busy) override { busy_.store(busy); }
    // Whether a search or cleaning run is active.
    bool isRunning() const { return running_.load(); }

    const CategoryList& categories() const override { return categories_; }
    // Also becomes the list every later search runs.
    void setCategories(CategoryList categories) override;
    bool usePredefinedCategories() const { return usePredefined_; }

    std::weak_ptr<DiskCleanerDelegate> delegate() const override;
    void setDelegate(std::weak_ptr<DiskCleanerDelegate> delegate) override;

    std::uint64_t totalSize() const override;
    std::uint64_t selectedSize() const override;

    void startSearch() override;
    // Deletes every selected item's url and suburls; drops the items that are gone and
    // the categories left with no items. An entry that is no longer the object the search
    // found (replaced, swapped for a link) is left in place and reported as a failure
    // with the reason "changed since the scan".
    void startCleaning() override;
    // Deletes exactly these entries, whatever they are now; results are not changed.
    void startCleaning(const std::vector<fundora::Url>& urls) override;
    void resetResults() override;

    // What the last cleaning run could not delete (read after didFinishCleaning).
    const std::vector<CleaningFailure>& lastCleaningFailures() const { return failures_; }

    // Seconds since 1970 of the last progress report of a cleaning run.
    double lastUpdate = 0;
    // The clock of the progress throttle (seconds since 1970); replaceable for tests.
    // Read only on the worker thread.
    std::function<double()> clock;

private:
    bool begin();
    void search();
    void clean();
    void cleanUrls(std::vector<fundora::Url> urls);
    bool remove(const fundora::Url& url, const fundora::fs::ItemIdentity* scanned);
    template <typename Fn>
    void notify(Fn fn);

    CategoryList categories_;
    CategoryList ownCategories_;  // what every search runs when not predefined
    bool usePredefined_ = true;
    mutable std::mutex delegateMutex_;
    std::weak_ptr<DiskCleanerDelegate> delegate_;
    std::atomic<bool> busy_{false};
    std::atomic<bool> running_{false};
    std::atomic<bool> stopping_{false};
    std::vector<CleaningFailure> failures_;
    std::thread worker_;
};

}  // namespace purgora
