/*
 * Drives the DiskCleaner engine end to end: each test lays out files on a MacVolume, gives the
 * engine ScriptedCategory objects whose callbacks fill a CleanerResult, and pumps a MainLoop until
 * the RecordingDelegate has counted a finished search or cleaning. A run always follows the order
 * search, select items, clean, and every delegate event is posted to the main loop, so events,
 * progress and sizes can only be checked after the loop has delivered them. Tests that need
 * permissions to bind, a thread limit or a private mount run their body in a child process and
 * report an integer status, 0 meaning as expected.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <thread>

#include "fundora/Path.h"
#include "purgora/engine/DiskCleaner.h"
#include "support/ChildProcess.h"
#include "support/EngineDriver.h"
#include "support/MacVolume.h"

using namespace purgora;
using fundora::Url;
using testsupport::Gate;
using testsupport::MacVolume;
using testsupport::RecordingDelegate;
using testsupport::ScriptedCategory;

namespace {

// lstat rather than stat, so a symbolic link counts as present by itself even when its target is
// gone, which is the entry the engine would delete.
bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// A category that reports every folder inside `folder` (a stand-in for a finder).
std::shared_ptr<ScriptedCategory> listing(const std::string& name, const std::string& folder) {
    // The folder is captured by value so the callback outlives the caller's string, and the
    // listing is taken anew on every search, so a later search sees folders made since the last
    // one.
    return std::make_shared<ScriptedCategory>(name, [folder](CleanerResult& r) {
        for (const auto& u : fundora::Path::contents(Url(folder), true, 7)) r.add(u);
    });
}

// Searches, selects and cleans one item (a url and suburls, host paths) as an
// unprivileged user in a child process, so that permissions bind even for root;
// `check` judges the engine and the result afterwards (0: as expected).
std::optional<int> cleanOneItemUnprivileged(const std::string& root, const std::string& url,
                                            const std::vector<std::string>& suburls,
                                            const std::function<int(DiskCleaner&, CleanerResult&)>& check) {
    // The lambda's int becomes the child's status; 101 and 102 mark a search or cleaning that
    // never finished, kept apart from the small codes a check returns.
    return testsupport::runUnprivileged(root, [&] {
        testsupport::MainLoop childLoop;
        auto recorder = std::make_shared<RecordingDelegate>();
        // Captures url and suburls by reference, which holds because the search runs and ends
        // inside this call, before the caller's vectors go away.
        auto category = std::make_shared<ScriptedCategory>("L", [&](CleanerResult& r) {
            auto item = std::make_shared<CleanerItem>(Url(url));
            for (const auto& sub : suburls) item->addSuburl(Url(sub));
            r.add(item);
        });
        DiskCleaner engine(category);
        engine.setDelegate(recorder);
        engine.startSearch();
        if (!childLoop.runUntil([&] { return recorder->finishedSearches == 1; })) return 101;
        // The result is only filled once the finished search has been heard; the callback adds
        // exactly one item, hence index 0.
        category->result()->items[0]->selected = true;
        engine.startCleaning();
        if (!childLoop.runUntil([&] { return recorder->finishedCleanings == 1; })) return 102;
        return check(engine, *category->result());
    });
}

// One main loop and one recording delegate serve every engine in a test, so the helpers below wait
// on counts taken before the call rather than on fixed values.
class DiskCleanerTest : public testing::Test {
protected:
    testsupport::MainLoop loop;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    void search(DiskCleaner& engine) {
        // Waiting for a count above the one before the call lets a second search on the same
        // delegate wait for its own finish instead of returning at once on the first run's count.
        int before = delegate->finishedSearches;
        engine.startSearch();
        ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedSearches > before; }));
    }
    void clean(DiskCleaner& engine) {
        int before = delegate->finishedCleanings;
        engine.startCleaning();
        ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedCleanings > before; }));
    }
    // Selects only what categories() still lists; a category emptied by an earlier cleaning is no
    // longer there and is not touched.
    void selectAll(DiskCleaner& engine) {
        for (const auto& c : engine.categories())
            for (const auto& i : c->result()->items) i->selected = true;
    }
};

}  // namespace

// Each category is announced, reports its selected size, then progress, which is the share of
// categories done: three categories give 1/3, 2/3 and 1.
TEST_F(DiskCleanerTest, SearchReportsEachCategoryWithProgressInOrder) {
    MacVolume v;
    v.file("/one/a/data", std::string(10, 'x'));
    auto selectFirst = [](CleanerResult& r) { r.items.front()->selected = true; };
    DiskCleaner engine(CategoryList{
        listing("A", v.host("/one")),
        std::make_shared<ScriptedCategory>("B"),
        std::make_shared<ScriptedCategory>("C",
                                           [&](CleanerResult& r) {
                                               r.add(Url(v.host("/one/a/data")));
                                               selectFirst(r);
                                           }),
    });
    engine.setDelegate(delegate);
    search(engine);
    EXPECT_EQ(delegate->events,
              (std::vector<std::string>{"startSearch", "category:A", "selected:0", "progress", "category:B",
                                        "selected:0", "progress", "category:C", "selected:10", "progress",
                                        "finishSearch"}));
    // Sizes: A lists the folder /one/a holding 10 bytes and C adds the 10-byte file itself, so the
    // total is 20; only C's item is selected, so 10 is selected.
    EXPECT_EQ(delegate->progress, (std::vector<float>{1.0f / 3, 2.0f / 3, 1.0f}));
    EXPECT_FALSE(engine.isBusy());
    EXPECT_EQ(engine.totalSize(), 20u);
    EXPECT_EQ(engine.selectedSize(), 10u);

    // With no categories there is nothing to announce and no progress at all: only the start and
    // finish of the search.
    DiskCleaner empty{CategoryList{}};
    empty.setDelegate(delegate);
    delegate->events.clear();
    search(empty);
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"startSearch", "finishSearch"}));
}

TEST_F(DiskCleanerTest, CleaningDeletesTheSelectedAndRefreshFindsNewFolders) {
    MacVolume v;
    v.file("/c/gone1/f", "x");
    v.file("/c/gone2/f", "x");
    auto category = listing("Remnants", v.host("/c"));
    DiskCleaner engine(category);
    engine.setDelegate(delegate);
    search(engine);
    ASSERT_EQ(category->result()->items.size(), 2u);

    // Nothing selected: nothing deleted, progress still ends at 1.
    delegate->events.clear();
    // Cleared before the run so front, back and the last progress refer to this cleaning alone.
    delegate->progress.clear();
    clean(engine);
    EXPECT_TRUE(exists(v.host("/c/gone1")));
    EXPECT_EQ(delegate->events.front(), "startCleaning");
    EXPECT_EQ(delegate->events.back(), "finishCleaning");
    // Progress ends at 1 even when no item was selected.
    EXPECT_EQ(delegate->progress.back(), 1.0f);
    EXPECT_EQ(engine.categories().size(), 1u);

    // Once both items are deleted the category holds nothing and is dropped from categories().
    selectAll(engine);
    clean(engine);
    EXPECT_FALSE(exists(v.host("/c/gone1")));
    EXPECT_FALSE(exists(v.host("/c/gone2")));
    EXPECT_TRUE(engine.categories().empty());  // the emptied category leaves the list
    EXPECT_TRUE(engine.lastCleaningFailures().empty());

    // REFRESH after everything was cleaned still scans the engine's own category.
    v.file("/c/new/f", "x");
    // categories() is empty here, yet the search still runs the category the engine was built
    // with, so the new folder is found.
    search(engine);
    ASSERT_EQ(engine.categories().size(), 1u);
    ASSERT_EQ(category->result()->items.size(), 1u);
    EXPECT_EQ(category->result()->items[0]->name(), "new");
}

// The first item has no url of its own, only two suburls; it leaves the result once both are
// deleted, and each gets its own remove event in suburl order after startCleaning.
TEST_F(DiskCleanerTest, SuburlsOnlyItemLeavesOnceItsEntriesAreGone) {
    MacVolume v;
    v.file("/g/a", "1");
    v.file("/g/b", "2");
    auto category = std::make_shared<ScriptedCategory>("G", [&](CleanerResult& r) {
        r.add(std::make_shared<CleanerItem>("group", std::vector<Url>{Url(v.host("/g/a")), Url(v.host("/g/b"))},
                                            std::nullopt, std::nullopt));
        // Left unselected, /g itself is not deleted though the files inside it are, so this item
        // is the one left.
        r.add(Url(v.host("/g")));  // stays: not selected
    });
    DiskCleaner engine(category);
    engine.setDelegate(delegate);
    search(engine);
    category->result()->items[0]->selected = true;
    delegate->events.clear();
    clean(engine);
    EXPECT_EQ(delegate->events[1], "remove:" + v.host("/g/a"));
    EXPECT_EQ(delegate->events[2], "remove:" + v.host("/g/b"));
    ASSERT_EQ(category->result()->items.size(), 1u);
    EXPECT_EQ(category->result()->items[0]->name(), "g");
    EXPECT_EQ(engine.categories().size(), 1u);
}

// With /locked at 0555 an unprivileged user cannot remove /locked/inside, so deleting /locked
// fails while the suburls under /free succeed; the check expects the item kept, its suburls
// emptied, still selected, with one failure naming /locked.
TEST_F(DiskCleanerTest, UndeletableUrlStaysWhileItsSuburlsGo) {
    MacVolume v;
    v.file("/locked/inside", "x");
    v.file("/free/s1", "1");
    v.file("/free/s2", "2");
    ::chmod(v.host("/locked").c_str(), 0555);
    const std::string root = v.root();
    auto status = cleanOneItemUnprivileged(
        root, root + "/locked", {root + "/free/s1", root + "/free/s2"}, [&](DiskCleaner& engine, CleanerResult& r) {
            const auto& items = r.items;
            if (items.size() != 1 || !items[0]->suburls.empty() || !items[0]->selected) return 3;
            if (engine.lastCleaningFailures().size() != 1) return 4;
            if (engine.lastCleaningFailures()[0].url.path != root + "/locked") return 5;
            return 0;
        });
    ::chmod(v.host("/locked").c_str(), 0755);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_FALSE(exists(v.host("/free/s1")));
    EXPECT_TRUE(exists(v.host("/locked/inside")));
}

// Progress is reported at most once per 25 ms of the engine's clock, except the final report of 1,
// which always comes.
TEST_F(DiskCleanerTest, ProgressIsThrottledTo25MillisecondsAndEndsAtOne) {
    MacVolume v;
    auto category = std::make_shared<ScriptedCategory>("Many", [&](CleanerResult& r) {
        for (int i = 0; i < 100; ++i) r.add(Url(v.host("/missing" + std::to_string(i))));
    });
    DiskCleaner engine(category);
    engine.setDelegate(delegate);
    search(engine);
    // A clock that advances 10 ms per reading: item k is checked at 1000 + 0.01 k.
    double fake = 1000.0;
    // Each reading adds 10 ms, so reports must be at least three readings apart (30 ms is the
    // first step reaching 25 ms); the 100 items then give about 33 reports.
    engine.clock = [&fake] { return fake += 0.010; };
    // With lastUpdate at 0 the first reading, 1000.01, is already past the limit, so the first
    // item is reported at once.
    engine.lastUpdate = 0;
    selectAll(engine);
    delegate->progress.clear();
    clean(engine);
    ASSERT_GE(delegate->progress.size(), 2u);
    EXPECT_EQ(delegate->progress.back(), 1.0f);
    // The final report of 1 is dropped, since it is not throttled and may follow the last
    // throttled one closely.
    std::vector<float> reports(delegate->progress.begin(), delegate->progress.end() - 1);
    for (std::size_t i = 1; i < reports.size(); ++i) {
        // Progress per item is 1/100, so the difference times 100 is the number of items, each one
        // reading of 10 ms.
        const float apart = (reports[i] - reports[i - 1]) * 100;  // items, 10 ms each
        EXPECT_GE(apart, 2.99f) << "reports " << i - 1 << " and " << i << " are " << apart * 10 << " ms apart";
    }
    EXPECT_GT(reports.size(), 20u);  // ...but reports do come
}

TEST_F(DiskCleanerTest, CleaningGivenUrlsReportsEachAndLeavesResultsAlone) {
    MacVolume v;
    v.file("/u/a", "1");
    v.file("/u/b", "2");
    auto category = listing("U", v.host("/"));
    DiskCleaner engine(category);
    engine.setDelegate(delegate);
    search(engine);
    const auto itemsBefore = category->result()->items.size();
    delegate->events.clear();
    delegate->progress.clear();
    // Cleaning given urls reports a remove and a progress for each url (0.5, then 1.0), then one
    // more final progress of 1 before finishing.
    engine.startCleaning({Url(v.host("/u/a")), Url(v.host("/u/b"))});
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedCleanings == 1; }));
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"startCleaning", "remove:" + v.host("/u/a"), "progress",
                                                          "remove:" + v.host("/u/b"), "progress", "progress",
                                                          "finishCleaning"}));
    EXPECT_EQ(delegate->progress, (std::vector<float>{0.5f, 1.0f, 1.0f}));
    // The given urls are not items, so the result keeps as many items as before even though /u/a
    // is gone.
    EXPECT_EQ(category->result()->items.size(), itemsBefore);
    EXPECT_FALSE(exists(v.host("/u/a")));
}

TEST_F(DiskCleanerTest, StartsDuringARunAreIgnored) {
    // entered tells the test the category is searching; go holds it there until the test lets it
    // end.
    Gate entered, go;
    auto category = std::make_shared<ScriptedCategory>("Slow", [&](CleanerResult&) {
        entered.open();
        go.wait();
    });
    DiskCleaner engine(category);
    engine.setDelegate(delegate);
    engine.startSearch();
    entered.wait();
    EXPECT_TRUE(engine.isBusy());
    // Every start while busy is ignored, whether search, cleaning of the selection or cleaning of
    // given urls.
    engine.startSearch();
    engine.startCleaning();
    engine.startCleaning({Url("/nonexistent-relikto-path")});
    go.open();
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedSearches == 1; }));
    // Delivers anything still posted, so an ignored start that had queued work would show up in
    // the counts below.
    loop.drain();
    EXPECT_EQ(category->searches, 1);
    EXPECT_EQ(delegate->finishedCleanings, 0);
    EXPECT_EQ(std::count(delegate->events.begin(), delegate->events.end(), "startSearch"), 1);

    // The delegate may start the next run from the finishing event.
    struct Chaining : RecordingDelegate {
        DiskCleaner* engine = nullptr;
        void didFinishSearch() override {
            RecordingDelegate::didFinishSearch();
            // Starting from didFinishSearch is accepted, so the run counts as over before the
            // delegate hears its finish.
            if (finishedSearches == 1) engine->startSearch();
        }
    };
    auto chaining = std::make_shared<Chaining>();
    chaining->engine = &engine;
    engine.setDelegate(chaining);
    go.open();
    engine.startSearch();
    ASSERT_TRUE(loop.runUntil([&] { return chaining->finishedSearches == 2; }));
    EXPECT_EQ(category->searches, 3);
}

TEST_F(DiskCleanerTest, ReleasedDelegateHearsNothingAndTheRunStillEnds) {
    Gate entered, go;
    auto category = std::make_shared<ScriptedCategory>("Slow", [&](CleanerResult&) {
        entered.open();
        go.wait();
    });
    DiskCleaner engine(category);
    // The weak pointer expiring after reset shows the engine did not keep the delegate alive.
    std::weak_ptr<RecordingDelegate> watch = delegate;
    engine.setDelegate(delegate);
    engine.startSearch();
    entered.wait();
    delegate.reset();
    EXPECT_TRUE(watch.expired());
    go.open();
    // No delegate is left to count a finish, so the test waits on the engine's own state instead.
    ASSERT_TRUE(loop.runUntil([&] { return !engine.isRunning(); }));
    loop.drain();
    // Nothing to observe but the absence of a crash; the engine accepts a new run.
    auto fresh = std::make_shared<RecordingDelegate>();
    engine.setDelegate(fresh);
    engine.startSearch();
    ASSERT_TRUE(loop.runUntil([&] { return fresh->finishedSearches == 1; }));
}

TEST_F(DiskCleanerTest, DestroyingTheEngineMidRunJoinsItsThread) {
    Gate entered, go;
    auto slow = std::make_shared<ScriptedCategory>("Slow", [&](CleanerResult&) {
        entered.open();
        go.wait();
    });
    auto later = std::make_shared<ScriptedCategory>("Later");
    {
        auto engine = std::make_unique<DiskCleaner>(CategoryList{slow, later});
        engine->setDelegate(delegate);
        engine->startSearch();
        entered.wait();
        // The gate is opened from another thread because reset blocks the main thread until the
        // searching category returns.
        std::thread opener([&] { go.open(); });
        engine.reset();  // waits for the running category, then stops
        opener.join();
    }
    loop.drain();  // blocks posted by the ended run are harmless
    EXPECT_EQ(slow->searches, 1);
    // Stopping and the category's return race each other here, so Later may or may not have been
    // searched.
    EXPECT_LE(later->searches, 1);
}

TEST_F(DiskCleanerTest, EachCategoryIsAnnouncedBeforeItsSearchBegins) {
    auto timeline = std::make_shared<testsupport::Timeline>();
    // The delegate and both categories write to one timeline, so their events can be compared in a
    // single order.
    delegate->timeline = timeline;
    auto a = std::make_shared<ScriptedCategory>("A");
    auto b = std::make_shared<ScriptedCategory>("B");
    for (auto* c : {a.get(), b.get()}) {
        c->timeline = timeline;
        // Each category's search waits until its announcement has been delivered on the main
        // thread, so "category:X" must precede "search:X".
        c->waitForAnnouncement = true;
    }
    DiskCleaner engine(CategoryList{a, b});
    engine.setDelegate(delegate);
    search(engine);
    EXPECT_EQ(timeline->events(),
              (std::vector<std::string>{"startSearch", "category:A", "search:A", "selected:0", "progress",
                                        "category:B", "search:B", "selected:0", "progress", "finishSearch"}));
}

TEST_F(DiskCleanerTest, TheRunEndsWhenItsLastEventIsDelivered) {
    auto category = std::make_shared<ScriptedCategory>("A");
    DiskCleaner engine(category);
    engine.setDelegate(delegate);
    // didStartSearch, willSearchCategory, sizes and progress, didFinishSearch: all posted,
    // none delivered. The worker is done, but the run is not over until the main thread
    // has heard it: a start now is ignored.
    engine.startSearch();
    // The loop is not pumped, so all four posted blocks stay queued while the test probes the
    // engine.
    ASSERT_TRUE(loop.waitForPosts(4));
    EXPECT_TRUE(engine.isRunning());
    EXPECT_TRUE(engine.isBusy());
    engine.startSearch();
    engine.startCleaning();
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedSearches == 1; }));
    EXPECT_FALSE(engine.isRunning());
    EXPECT_FALSE(engine.isBusy());
    loop.drain();
    EXPECT_EQ(category->searches, 1);
    EXPECT_EQ(delegate->finishedCleanings, 0);
    EXPECT_EQ(loop.posted(), 4);

    // The same for cleaning: the finishing block clears the run, then the delegate hears it.
    const int before = loop.posted();
    engine.startCleaning();
    // A cleaning with nothing selected posts two blocks: its start, then progress together with
    // its finish.
    ASSERT_TRUE(loop.waitForPosts(before + 2));  // didStartCleaning, progress + didFinishCleaning
    EXPECT_TRUE(engine.isRunning());
    engine.startSearch();
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedCleanings == 1; }));
    EXPECT_FALSE(engine.isRunning());
    EXPECT_EQ(category->searches, 1);
}

TEST_F(DiskCleanerTest, DestroyingTheEngineStopsTheCategoryThatIsSearching) {
    Gate entered;
    std::atomic<bool> sawStop{false};
    // Set after make_shared, since the callback cannot name the object being built; it is read
    // only once the search runs.
    ScriptedCategory* self = nullptr;
    auto endless = std::make_shared<ScriptedCategory>("Endless", [&](CleanerResult&) {
        entered.open();
        // Entry after entry until asked to stop (bounded, so a broken engine fails, not hangs).
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!self->stopRequested() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
        sawStop = self->stopRequested();
    });
    self = endless.get();
    auto later = std::make_shared<ScriptedCategory>("Later");
    {
        // Leaving this scope destroys the engine, which asks the searching category to stop and
        // waits for it.
        DiskCleaner engine(CategoryList{endless, later});
        engine.setDelegate(delegate);
        engine.startSearch();
        entered.wait();
    }
    EXPECT_TRUE(sawStop);
    // The stop ends the search before the second category is reached.
    EXPECT_EQ(later->searches, 0);
    loop.drain();  // the ended run's blocks are harmless
}

// Both categories share the name "Twin"; only the emptied one must leave, so removal has to
// compare the category objects themselves.
TEST_F(DiskCleanerTest, EmptiedCategoryLeavesByIdentityNotByName) {
    MacVolume v;
    v.file("/twin/second/f", "x");
    auto first = std::make_shared<ScriptedCategory>("Twin", [&](CleanerResult& r) { r.add(Url(v.host("/twin"))); });
    auto second =
        std::make_shared<ScriptedCategory>("Twin", [&](CleanerResult& r) { r.add(Url(v.host("/twin/second"))); });
    DiskCleaner engine(CategoryList{first, second});
    engine.setDelegate(delegate);
    search(engine);
    second->result()->items[0]->selected = true;
    clean(engine);
    EXPECT_FALSE(exists(v.host("/twin/second")));
    ASSERT_EQ(engine.categories().size(), 1u);
    // Compares shared pointers, so the remaining category must be the very first object.
    EXPECT_EQ(engine.categories()[0], first);
}

TEST_F(DiskCleanerTest, AnItemWhoseSuburlsFailedStaysWithWhatRemains) {
    MacVolume v;
    v.file("/free/main/inside", "x");
    v.file("/free/s2", "2");
    v.file("/locked/s1", "1");
    ::chmod(v.host("/locked").c_str(), 0555);
    const std::string root = v.root();
    auto status = cleanOneItemUnprivileged(
        root, root + "/free/main", {root + "/locked/s1", root + "/free/s2"}, [&](DiskCleaner& engine, CleanerResult& r) {
            if (r.items.size() != 1) return 3;  // the failure must stay visible
            const auto& item = *r.items[0];
            // /free/main was deleted, so the item loses its url and keeps only the suburl that
            // failed.
            if (item.url || item.suburls.size() != 1 || item.suburls[0]->url.path != root + "/locked/s1") return 4;
            // The size is now that of /locked/s1 alone, its one byte.
            if (item.size() != 1 || !item.selected) return 5;
            if (engine.lastCleaningFailures().size() != 1) return 6;
            if (engine.categories().size() != 1) return 7;
            return 0;
        });
    ::chmod(v.host("/locked").c_str(), 0755);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_FALSE(exists(v.host("/free/main")));
    EXPECT_TRUE(exists(v.host("/locked/s1")));
}

TEST_F(DiskCleanerTest, WithoutAWorkerThreadRunsEndEmptyAndDeleteNothing) {
    MacVolume v;
    v.file("/keep/a/f", "x");
    v.file("/keep/b", "y");
    const std::string root = v.root();
    // A process that may not start one more thread: the run ends at once, truthfully.
    auto status = testsupport::runUnprivileged(root, [&] {
        testsupport::MainLoop childLoop;
        auto recorder = std::make_shared<RecordingDelegate>();
        auto category = std::make_shared<ScriptedCategory>("K", [&](CleanerResult& r) { r.add(Url(root + "/keep/a")); });
        DiskCleaner engine(category);
        engine.setDelegate(recorder);
        engine.startSearch();
        if (!childLoop.runUntil([&] { return recorder->finishedSearches == 1; })) return 1;
        category->result()->items[0]->selected = true;

        // A limit of zero processes stops the engine from starting its worker thread.
        const struct rlimit none = {0, 0};
        if (::setrlimit(RLIMIT_NPROC, &none) != 0) return 2;
        engine.startSearch();
        if (!childLoop.runUntil([&] { return recorder->finishedSearches == 2; })) return 3;
        // The category was never called, yet the search still finished and its result was emptied.
        if (category->searches != 1 || !category->result()->items.empty()) return 4;
        if (engine.isRunning() || engine.isBusy()) return 5;

        // The failed search emptied the result, so an item is added again by hand to give the
        // cleaning something selected.
        category->result()->add(Url(root + "/keep/a"));
        category->result()->items[0]->selected = true;
        engine.startCleaning();
        if (!childLoop.runUntil([&] { return recorder->finishedCleanings == 1; })) return 6;
        // The one selected item is reported as failed and stays listed; nothing was deleted.
        if (engine.lastCleaningFailures().size() != 1 || category->result()->items.size() != 1) return 7;
        engine.startCleaning({Url(root + "/keep/b")});
        if (!childLoop.runUntil([&] { return recorder->finishedCleanings == 2; })) return 8;
        // Still one failure: the list describes only the latest run, here the single given url.
        if (engine.lastCleaningFailures().size() != 1) return 9;
        const std::vector<std::string> tail(recorder->events.end() - 3, recorder->events.end());
        if (tail != std::vector<std::string>{"startCleaning", "progress", "finishCleaning"}) return 10;
        return 0;
    });
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(exists(v.host("/keep/a/f")));
    EXPECT_TRUE(exists(v.host("/keep/b")));
}

// A volume lazily unmounted after it was searched: the engine's paths would still reach
// the detached file system through the descriptors opened meanwhile, and delete there
// (in the folder the volume came from). Nothing is deleted; every entry says why.
TEST(DiskCleanerVolume, AVolumeLazilyUnmountedLosesNothing) {
    MacVolume source;
    source.file("/c/gone1/f", "x");
    source.file("/c/gone2/f", "x");
    testsupport::TempDir mountPoint;
    const auto status = testsupport::runInChild([&] {
        // 77 marks an environment without private mounts; the parent turns it into a skip.
        if (!testsupport::enterPrivateMounts()) return 77;
        // A bind mount of the source makes the same files reachable under the mount point.
        if (::mount(source.root().c_str(), mountPoint.path().c_str(), nullptr, MS_BIND, nullptr) != 0) return 77;
        // The engine's process context is rooted at the mount point for the rest of this child.
        testsupport::ContextGuard context(fundora::platform::ProcessContext::fromEnvironment(mountPoint.path()));
        testsupport::MainLoop childLoop;
        auto recorder = std::make_shared<RecordingDelegate>();
        auto category = listing("Remnants", mountPoint.path() + "/c");
        DiskCleaner engine(category);
        engine.setDelegate(recorder);
        engine.startSearch();
        if (!childLoop.runUntil([&] { return recorder->finishedSearches == 1; })) return 101;
        if (category->result()->items.size() != 2) return 102;
        for (const auto& item : category->result()->items) item->selected = true;
        // MNT_DETACH unmounts lazily: the mount leaves the tree but stays reachable through
        // anything already open in it.
        if (::umount2(mountPoint.path().c_str(), MNT_DETACH) != 0) return 103;
        engine.startCleaning();
        if (!childLoop.runUntil([&] { return recorder->finishedCleanings == 1; })) return 104;
        if (engine.lastCleaningFailures().size() != 2) return 105;
        for (const auto& failure : engine.lastCleaningFailures())
            if (failure.reason != "not deleted: the volume is no longer mounted at " + mountPoint.path()) return 106;
        return 0;
    });
    ASSERT_TRUE(status.has_value());
    if (*status == 77) GTEST_SKIP() << "no private mount namespace here";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(exists(source.host("/c/gone1/f")));
    EXPECT_TRUE(exists(source.host("/c/gone2/f")));
}

// --- stop ----------------------------------------------------------------------------

// A cleaning run asked to stop after its first item deletes that one, reaches no other,
// reports each one left as stopped before it, and the next run is not stopped by it.
TEST_F(DiskCleanerTest, StopEndsTheCleaningBeforeTheNextItemAndNamesWhatItLeft) {
    MacVolume v;
    for (const char* name : {"a", "b", "c"}) v.file(std::string("/c/") + name + "/f", "x");
    auto category = listing("Remnants", v.host("/c"));
    DiskCleaner engine(category);
    engine.setDelegate(delegate);
    search(engine);
    ASSERT_EQ(category->result()->items.size(), 3u);
    selectAll(engine);
    // The progress clock runs on the worker after each item: the first one holds the
    // worker there until the stop has been asked for.
    Gate afterFirst, stopAsked;
    std::atomic<int> items{0};
    // The clock is read on the worker after each item; the first reading holds the worker until
    // the stop has been asked for.
    engine.clock = [&] {
        if (items++ == 0) {
            afterFirst.open();
            stopAsked.wait();
        }
        // Returning 0 keeps progress reports from driving the test; only the count of readings
        // matters.
        return 0.0;
    };
    const int before = delegate->finishedCleanings;
    engine.startCleaning();
    afterFirst.wait();
    engine.stop();
    stopAsked.open();
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedCleanings > before; }));
    // A single reading shows that no second item was reached after the stop.
    EXPECT_EQ(items.load(), 1);
    EXPECT_TRUE(engine.lastRunStopped());
    int left = 0;
    for (const char* name : {"a", "b", "c"}) left += exists(v.host(std::string("/c/") + name)) ? 1 : 0;
    // Of the three folders only the first one cleaned is gone.
    EXPECT_EQ(left, 2);
    ASSERT_EQ(engine.lastCleaningFailures().size(), 2u);
    for (const auto& failure : engine.lastCleaningFailures()) {
        // Each item left is reported with the stop as its reason and still exists on disk.
        EXPECT_EQ(failure.reason, kCleaningStopped);
        EXPECT_TRUE(exists(failure.url.path)) << failure.url.path;
    }
    ASSERT_EQ(category->result()->items.size(), 2u);  // what is left stays listed

    // The next run starts afresh: it deletes the rest.
    engine.clock = [] { return 0.0; };
    clean(engine);
    // The stop of the previous run does not carry over to this one.
    EXPECT_FALSE(engine.lastRunStopped());
    EXPECT_TRUE(engine.lastCleaningFailures().empty());
    EXPECT_FALSE(exists(v.host("/c/b")));
    EXPECT_FALSE(exists(v.host("/c/c")));
}

// A search asked to stop while its first category searches keeps what that category
// found and searches no other.
TEST_F(DiskCleanerTest, StopEndsTheSearchWithWhatWasFound) {
    MacVolume v;
    v.file("/c/found/f", "x");
    Gate entered, stopAsked;
    auto first = std::make_shared<ScriptedCategory>("First", [&](CleanerResult& r) {
        r.add(Url(v.host("/c/found")));
        entered.open();
        stopAsked.wait();
    });
    auto later = std::make_shared<ScriptedCategory>("Later");
    DiskCleaner engine(CategoryList{first, later});
    engine.setDelegate(delegate);
    // A stop with nothing running is dropped rather than kept for the next run.
    engine.stop();  // nothing runs: nothing to stop, and the search below is not stopped by it
    engine.startSearch();
    entered.wait();
    engine.stop();
    stopAsked.open();
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedSearches == 1; }));
    // The search ends early, marked as stopped, with the first category's item kept and the second
    // never searched.
    EXPECT_TRUE(engine.lastRunStopped());
    EXPECT_EQ(later->searches, 0);
    EXPECT_EQ(first->result()->items.size(), 1u);

    // The following search is not stopped and reaches both categories.
    search(engine);
    EXPECT_FALSE(engine.lastRunStopped());
    EXPECT_EQ(later->searches, 1);
}
