#pragma once
// The cleaner engine. It owns a list of categories, scans them one after another on a
// worker thread, deletes the selected findings on a worker thread, and tells its
// delegate about it through the main queue. Whatever a category finds, an entry that
// is, or holds, a protected folder (the volume root, a home, its Library, Containers or
// Caches, an application folder) is taken out of its findings and never deleted.
//
// Thread rules:
// - Call every operation from the main thread (the thread that runs the main queue).
// - One run at a time: startSearch()/startCleaning() while a run of this engine is
//   active do nothing. A run is active from its start until its last event
//   (didFinishSearch/didFinishCleaning) is delivered on the main thread: isBusy() and
//   isRunning() are cleared there, just before the delegate hears it, so a delegate may
//   start the next run from that event and nothing can start a run in between.
// - Results and categories belong to the worker while a run is active; read them after
//   the finishing event. The worker thread is owned by the engine and joined when the
//   engine is destroyed: the engine then asks the running category to stop (through its
//   stop token, see IDiskCleanerCategory) and a cleaning run to stop at the next item.
// - stop() asks the active run to end early, the same way: a search ends after (or, when
//   the category listens to its stop token, inside) the category being searched, with
//   what was found so far; a cleaning run ends before its next item, and every selected
//   entry it did not reach is reported in lastCleaningFailures() with kCleaningStopped.
//   lastRunStopped() says whether the last run was cut short so. Each run starts with a
//   fresh request, so a stop never reaches the next run.
// - When no worker thread can be started (process or thread limit), the run ends at
//   once: a search with empty results, a cleaning run with nothing deleted and every
//   selected entry reported in lastCleaningFailures(). Nothing throws.
// - Delegate calls arrive on the main queue, in order; a released delegate gets none.
// - A run first checks that the volume is still the one chosen
//   (fundora/volumes/VolumeIdentity.h): when it went away, a search finds nothing, and a
//   cleaning run deletes nothing and reports every selected entry "not deleted: the
//   volume is no longer mounted at …".
#include <atomic>
#include <functional>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

#include "fundora/fs/ItemIdentity.h"
#include "fundora/trash/TrashCan.h"
#include "purgora/engine/IDiskCleaner.h"
#include "purgora/engine/RunSupport.h"

namespace purgora {

class DiskCleaner final : public IDiskCleaner {
public:
    // The cleanup categories of the process context's place (cleanupCategoriesForContext),
    // installed afresh at every search.
    DiskCleaner();
    // Exactly these categories; every search runs all of them again.
    explicit DiskCleaner(std::shared_ptr<IDiskCleanerCategory> category);
    explicit DiskCleaner(CategoryList categories);
    ~DiskCleaner() override;
    DiskCleaner(const DiskCleaner&) = delete;
    DiskCleaner& operator=(const DiskCleaner&) = delete;

    // True while the search thread scans (not during cleaning).
    bool isBusy() const override { return flags_->busy.load(); }
    void setBusy(bool busy) override { flags_->busy.store(busy); }
    // Whether a search or cleaning run is active.
    bool isRunning() const { return flags_->running.load(); }

    const CategoryList& categories() const override { return categories_; }
    // Also becomes the list every later search runs.
    void setCategories(CategoryList categories) override;
    bool usePredefinedCategories() const { return usePredefined_; }

    std::weak_ptr<DiskCleanerDelegate> delegate() const override;
    void setDelegate(std::weak_ptr<DiskCleanerDelegate> delegate) override;

    std::uint64_t totalSize() const override;
    std::uint64_t selectedSize() const override;

    void startSearch() override;
    // Deletes every selected item's url and suburls; drops the items with nothing left
    // (an item whose url is gone but some suburls remain stays, without its url) and the
    // categories left with no items. An entry that is no longer the object the search
    // found (replaced, swapped for a link) is left in place and reported as a failure
    // with the reason "changed since the scan".
    void startCleaning() override;
    // Deletes exactly these entries, whatever they are now; results are not changed.
    void startCleaning(const std::vector<fundora::Url>& urls) override;
    void resetResults() override;
    // Asks the active run to end early (see the thread rules); nothing when none is.
    void stop();
    // Whether the last run ended early because stop() asked it to (read after the
    // finishing event).
    bool lastRunStopped() const { return stopped_; }

    // What the last cleaning run could not delete (read after didFinishCleaning).
    const std::vector<CleaningFailure>& lastCleaningFailures() const { return failures_; }

    // With a Trash, cleaning runs move each entry there instead of deleting it (see
    // fundora/trash/TrashCan.h): the same identity check first, and an entry that
    // cannot be moved is left where it is and reported like a failed deletion —
    // nothing is deleted in its place. Without one (the default) entries are deleted.
    // Set between runs.
    void setTrash(std::optional<fundora::trash::TrashCan> trash);
    const std::optional<fundora::trash::TrashCan>& trash() const { return trash_; }
    // What the last cleaning run moved to the Trash (read after didFinishCleaning).
    const std::vector<fundora::trash::TrashedItem>& lastTrashed() const { return trashed_; }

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
    bool remove(const fundora::Url& url, const fundora::fs::ItemIdentity* scanned, std::uint64_t size,
                const fundora::protection::ProtectedItems& wall);
    template <typename Fn>
    void notify(Fn fn);
    // Posts the run's last event; the run ends on the main thread when it is delivered.
    template <typename Fn>
    void finish(Fn fn);

    CategoryList categories_;
    CategoryList ownCategories_;  // what every search runs when not predefined
    bool usePredefined_ = true;
    mutable std::mutex delegateMutex_;
    std::weak_ptr<DiskCleanerDelegate> delegate_;
    std::shared_ptr<RunFlags> flags_ = std::make_shared<RunFlags>();
    std::stop_source stop_;  // a fresh one for every run
    std::shared_ptr<SearchTally> tally_;  // a fresh one for every search
    bool stopped_ = false;   // written by the worker, read after the finishing event
    std::vector<CleaningFailure> failures_;
    std::optional<fundora::trash::TrashCan> trash_;
    std::vector<fundora::trash::TrashedItem> trashed_;
    std::thread worker_;
};

}  // namespace purgora
