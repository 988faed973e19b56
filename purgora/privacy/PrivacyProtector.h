#pragma once
// The privacy engine. Every search loads fresh instances of its categories, scans
// them one after another on a worker thread, keeps those that found traces (ordered
// by name), and a cleaning run deletes the selected trace files on a worker thread.
// Events reach the delegate through the main queue. As with DiskCleaner, an entry that
// is, or holds, a protected folder is never offered and never deleted.
//
// Thread rules (as for DiskCleaner):
// - Call every operation from the main thread (the thread that runs the main queue).
// - One run at a time: a start while a search or cleaning run of this engine is
//   active does nothing, and so does reset(). A run is active until it posts its last
//   event, so a delegate may start the next run from a finishing event.
// - Categories and results belong to the worker while a run is active; read them
//   after the finishing event. The worker thread is owned by the engine and joined
//   when the engine is destroyed (a run in progress stops at the next category or item).
// - stop() asks the active run to end early, as DiskCleaner::stop() does: a search keeps
//   what the categories searched so far found, a cleaning run ends before its next item
//   and reports every selected entry it did not reach with kCleaningStopped.
// - Delegate calls arrive on the main queue, in order; a released delegate gets none.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "fundora/fs/ItemIdentity.h"
#include "purgora/engine/DiskCleaner.h"
#include "purgora/privacy/IPrivacyProtector.h"

namespace purgora {

// A trace file a cleaning run could not delete, and why (as the cleaner engine reports it).
using PrivacyCleaningFailure = CleaningFailure;

class PrivacyProtector final : public IPrivacyProtector {
public:
    using CategoryFactory = std::function<PrivacyCategoryList()>;

    // The privacy categories of the process context's place (privacyCategoriesForContext);
    // loaded at once when `loadNow`.
    explicit PrivacyProtector(bool loadNow = false);
    // Categories made by `factory` at every load (for clients and tests with their own).
    PrivacyProtector(CategoryFactory factory, bool loadNow);
    ~PrivacyProtector() override;
    PrivacyProtector(const PrivacyProtector&) = delete;
    PrivacyProtector& operator=(const PrivacyProtector&) = delete;

    // True while the search thread scans (not during cleaning).
    bool isBusy() const override { return flags_->busy.load(); }
    // Whether a search or cleaning run is active.
    bool isRunning() const { return flags_->running.load(); }
    const PrivacyCategoryList& categories() const override { return categories_; }

    std::weak_ptr<PrivacyProtectorDelegate> delegate() const override;
    void setDelegate(std::weak_ptr<PrivacyProtectorDelegate> delegate) override;

    // Over the selected items: one for the item's url, one per suburl.
    long selectedCount() const override;
    // Over the selected items: the sizes of the url and of every suburl.
    std::uint64_t selectedSize() const override;

    // Replaces the categories with fresh ones (ignored during a run).
    void loadCategories();
    // Loads the categories and searches them; afterwards only those with items remain,
    // stably sorted by result name.
    void startSearch() override;
    // Deletes every selected item's suburls (a database's companions), then its url,
    // only once every suburl is gone: otherwise the url is kept and reported with
    // kKeptForCompanion, and the item stays with what remains. Drops the items whose url
    // is gone, the groups whose suburls are all gone, and the categories left empty.
    // Whatever order a category lists an item's entries in, SQLite companions (a name
    // ending in -journal, -wal or -shm) are deleted before every other entry, and a file
    // beside which a companion of it remains afterwards (one that could not be deleted,
    // or one the search did not list) is kept and reported with kKeptForCompanion.
    void startCleaning() override;
    // Deletes exactly these entries, companions first and under the same rule; results
    // are not changed.
    void startCleaning(const std::vector<fundora::Url>& urls) override;
    // Empties every result, then the category list.
    void reset() override;
    // Asks the active run to end early; nothing when none is.
    void stop();
    // Whether the last run ended early because stop() asked it to (read after the
    // finishing event).
    bool lastRunStopped() const { return stopped_; }

    // What the last cleaning run could not delete (read after the finishing event).
    const std::vector<PrivacyCleaningFailure>& lastCleaningFailures() const { return failures_; }
    // The trace files the last search found but could not read, in search order (read
    // after the finishing event). They are named so that nothing is passed over unseen.
    const std::vector<UnreadableTrace>& unreadableTraces() const { return unreadable_; }

    // The reason given for a database kept because a companion of it (its journal or
    // WAL file) could not be deleted: without its companion gone first, a journal left
    // beside it could be played back into the next database of that name.
    static constexpr const char* kKeptForCompanion = "kept: a journal or WAL file of it could not be deleted";

    // Seconds since 1970 of the last cleaning progress report.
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
    bool removeDatabase(const fundora::Url& url, const fundora::fs::ItemIdentity* scanned);
    void finishCleaning();
    template <typename Fn>
    void notify(Fn fn);
    template <typename Fn>
    void finish(Fn fn);

    CategoryFactory factory_;
    PrivacyCategoryList categories_;
    mutable std::mutex delegateMutex_;
    std::weak_ptr<PrivacyProtectorDelegate> delegate_;
    std::shared_ptr<RunFlags> flags_ = std::make_shared<RunFlags>();
    std::stop_source stop_;  // a fresh one for every run; requested by stop() and when the engine is destroyed
    bool stopped_ = false;   // written by the worker, read after the finishing event
    std::vector<PrivacyCleaningFailure> failures_;
    std::vector<UnreadableTrace> unreadable_;
    // The protected folders of the cleaning run in progress, taken once when it starts.
    // Touched only by the worker thread.
    fundora::protection::ProtectedItems wall_;
    std::thread worker_;
};

}  // namespace purgora
