/*
 * Tests PrivacyProtector end to end by feeding it scripted categories that add real files on a
 * scratch volume, then driving searches and cleanings from the main loop. The Recorder delegate
 * logs every callback as a string in order, so tests can check event order, progress values and
 * which paths were announced for removal. The fixture's engine() wraps a factory that rebuilds the
 * categories at each load, and search() and clean() start a run and pump the loop until the
 * matching finish callback has arrived. The tests check sorting, selection totals, companion-first
 * deletion, files changed since the scan, throttled progress, overlapping runs, delegate lifetime
 * and stopping.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <functional>
#include <thread>

#include "purgora/privacy/PrivacyProtector.h"
#include "support/EngineDriver.h"
#include "support/FileFlags.h"
#include "support/MacVolume.h"

using namespace purgora;
using fundora::Url;
using testsupport::Gate;
using testsupport::MacVolume;

namespace {

// Uses lstat, so a symbolic link counts as present even when its target is gone, and the link
// itself is never followed.
bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Delegate that only records: every callback appends to events in arrival order, so a test can
// index into it or search it for a "remove:" entry.
class Recorder : public PrivacyProtectorDelegate {
public:
    std::vector<std::string> events;
    // Kept apart from events so a test can compare the exact sequence of cleaning progress values
    // without filtering strings.
    std::vector<float> cleaningProgress;
    // Finish counters, so the fixture's helpers can wait for the next run to end by watching them
    // grow.
    int searches = 0, cleanings = 0;
    void protectorDidStartSearch() override { events.push_back("startSearch"); }
    void protectorDidFinishSearch() override { events.push_back("finishSearch"); ++searches; }
    void protectorDidStartCleaning() override { events.push_back("startCleaning"); }
    void protectorDidFinishCleaning() override { events.push_back("finishCleaning"); ++cleanings; }
    void protectorWillSearchCategory(const std::shared_ptr<CleanerResult>& r) override {
        events.push_back("category:" + r->name());
    }
    void protectorDidUpdateSearchProgress(float f) override { events.push_back("search:" + std::to_string(f)); }
    void protectorDidUpdateCleaningProgress(float f) override {
        cleaningProgress.push_back(f);
        events.push_back("clean:" + std::to_string(f));
    }
    // Logs the full path, which tests search for or cut back to the last path component to check
    // deletion order.
    void protectorWillRemoveItem(const Url& u) override { events.push_back("remove:" + u.path); }
};

// Category whose search() runs a caller-supplied script against its own result, so each test
// decides exactly what a category finds.
class Scripted : public IPrivacyProtectorCategory {
public:
    // The result starts with the given name and the four optional fields empty; the script then
    // fills its items.
    Scripted(std::string name, std::function<void(CleanerResult&)> script)
        : result_(std::make_shared<CleanerResult>(std::move(name), std::nullopt, std::nullopt, std::nullopt,
                                                  std::nullopt)),
          script_(std::move(script)) {}
    std::shared_ptr<CleanerResult> result() const override { return result_; }
    std::optional<Image> icon() const override { return std::nullopt; }
    std::optional<std::string> bundleIdentifier() const override { return std::nullopt; }
    // An empty script leaves the result untouched, which UntilStopped below relies on when it
    // overrides search().
    void search() override {
        if (script_) script_(*result_);
    }

private:
    std::shared_ptr<CleanerResult> result_;
    std::function<void(CleanerResult&)> script_;
};

// Script for a category that finds nothing, used to check that empty categories are dropped after
// a search.
std::function<void(CleanerResult&)> nothing() { return [](CleanerResult&) {}; }

class PrivacyProtectorTest : public testing::Test {
protected:
    testsupport::MainLoop loop;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    MacVolume volume;
    // Counts how often the factory runs, letting tests see whether a search reloaded the
    // categories; atomic because the factory may run off the main thread.
    std::atomic<int> loads{0};

    // Categories made afresh at every load, as the predefined ones are.
    std::unique_ptr<PrivacyProtector> engine(std::vector<std::pair<std::string, std::function<void(CleanerResult&)>>> specs) {
        // specs is captured by value, so every load builds fresh Scripted objects from the same
        // scripts and no earlier run's results carry over.
        auto e = std::make_unique<PrivacyProtector>(
            [this, specs] {
                ++loads;
                PrivacyCategoryList list;
                for (const auto& [name, script] : specs) list.push_back(std::make_shared<Scripted>(name, script));
                return list;
            },
            false);
        // The recorder is handed over as a shared pointer; the fixture keeps its own reference,
        // which AReleasedDelegateGetsNothing drops on purpose.
        e->setDelegate(recorder);
        return e;
    }
    // Notes the finish count before starting, so the wait ends on this run's finish and not on an
    // earlier one.
    void search(PrivacyProtector& e) {
        const int before = recorder->searches;
        e.startSearch();
        ASSERT_TRUE(loop.runUntil([&] { return recorder->searches > before; }));
    }
    void clean(PrivacyProtector& e) {
        const int before = recorder->cleanings;
        e.startCleaning();
        ASSERT_TRUE(loop.runUntil([&] { return recorder->cleanings > before; }));
    }
    // Creates the files at once, when the engine is built, and the returned script only adds their
    // URLs; each later search therefore lists the same paths whether or not the files still exist.
    std::function<void(CleanerResult&)> files(std::vector<std::string> names) {
        std::vector<std::string> paths;
        for (const auto& n : names) paths.push_back(volume.file("/traces/" + n, "data"));
        return [paths](CleanerResult& r) {
            for (const auto& p : paths) r.add(Url(p));
        };
    }
};

}  // namespace

TEST_F(PrivacyProtectorTest, SearchKeepsCategoriesWithTracesSortedByName) {
    // Five categories, one of them empty and two named Alpha, to check filtering and a stable sort
    // in one search.
    auto e = engine({{"Zeta", files({"z"})}, {"Empty", nothing()}, {"Alpha", files({"a"})},
                     {"Mid", files({"m"})}, {"Alpha", files({"a2"})}});
    search(*e);
    std::vector<std::string> names;
    for (const auto& c : e->categories()) names.push_back(c->result()->name());
    // Empty is dropped for having no traces, and the rest are sorted by name.
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Alpha", "Mid", "Zeta"}));
    // Equal names keep their order.
    EXPECT_EQ(e->categories()[0]->result()->items[0]->name(), "a");
    EXPECT_EQ(recorder->events.front(), "startSearch");
    // Categories are announced in the order the factory lists them, not in sorted order.
    EXPECT_EQ(recorder->events[1], "category:Zeta");
    // With five categories, progress moves in steps of 1/5: 0.2 after Zeta and 0.4 after Empty,
    // which is events[4] because events[3] is Empty's announcement.
    EXPECT_EQ(recorder->events[2], "search:" + std::to_string(0.2f));
    EXPECT_EQ(recorder->events[4], "search:" + std::to_string(0.4f));
    EXPECT_EQ(recorder->events.back(), "finishSearch");
    EXPECT_FALSE(e->isBusy());
}

TEST_F(PrivacyProtectorTest, SelectionCountsUrlsAndSuburls) {
    const std::string a = volume.file("/t/a", std::string(10, 'x'));
    const std::string b = volume.file("/t/b", std::string(20, 'x'));
    const std::string c = volume.file("/t/c", std::string(30, 'x'));
    const std::string d = volume.file("/t/d", std::string(5, 'x'));
    auto e = engine({{"One", [&](CleanerResult& r) {
                          // A group item built from three URLs and no main URL, plus a plain item
                          // for d, so the totals below come only from the group's suburls.
                          r.add(std::make_shared<CleanerItem>("group", std::vector<Url>{Url(a), Url(b), Url(c)},
                                                              std::nullopt, std::nullopt));
                          r.add(Url(d));
                      }}});
    search(*e);
    auto& items = e->categories()[0]->result()->items;
    EXPECT_EQ(e->selectedCount(), 0);
    items[0]->selected = true;
    // Only the group is selected, so it counts its three suburls: 3 files and 10 + 20 + 30 = 60
    // bytes; the unselected d adds nothing.
    EXPECT_EQ(e->selectedCount(), 3);
    EXPECT_EQ(e->selectedSize(), 60u);
    // Giving the group a main URL adds that file on top of its suburls: 4 files and 60 + 5 = 65
    // bytes.
    items[0]->url = std::make_shared<fundora::FileUrl>(Url(d));
    EXPECT_EQ(e->selectedCount(), 4);
    EXPECT_EQ(e->selectedSize(), 65u);
}

TEST_F(PrivacyProtectorTest, CleaningRemovesExactlyTheSelectedFilesSuburlsFirst) {
    const std::string db = volume.file("/t/History", "db");
    const std::string journal = volume.file("/t/History-journal", "j");
    const std::string keep = volume.file("/t/Favicons", "f");
    const std::string g1 = volume.file("/t/list1.plist", "1");
    const std::string g2 = volume.file("/t/list2.plist", "2");
    const std::string other = volume.file("/u/Cookies", "c");
    auto e = engine({{"Browser",
                      [&](CleanerResult& r) {
                          // A database item with its journal as a suburl, then an unselected plain
                          // file, then a two-file group.
                          auto item = std::make_shared<CleanerItem>(Url(db));
                          item->addSuburl(Url(journal));
                          r.add(item);
                          r.add(Url(keep));
                          r.add(std::make_shared<CleanerItem>("lists", std::vector<Url>{Url(g1), Url(g2)},
                                                              std::nullopt, std::nullopt));
                      }},
                     {"Other", files({"gone-already"})},
                     {"Untouched", [&](CleanerResult& r) { r.add(Url(other)); }}});
    search(*e);
    ASSERT_EQ(e->categories().size(), 3u);
    auto browser = e->categories()[0]->result();
    // Items 0 and 2 are the database item and the group; the Favicons file at index 1 stays
    // unselected and must survive.
    browser->items[0]->selected = true;
    browser->items[2]->selected = true;
    auto gone = e->categories()[1]->result();
    // Other's single item is selected and its file is deleted before cleaning, to check that a
    // missing file is treated as removed and not as a failure.
    gone->items[0]->selected = true;
    ::unlink(gone->items[0]->url->url.path.c_str());  // deleted behind our back: still counts as gone

    // Cleared so at() below finds positions within this cleaning run only.
    recorder->events.clear();
    clean(*e);
    EXPECT_FALSE(exists(db));
    EXPECT_FALSE(exists(journal));
    EXPECT_FALSE(exists(g1));
    EXPECT_FALSE(exists(g2));
    EXPECT_TRUE(exists(keep));
    EXPECT_TRUE(exists(other));
    // The companion goes before the database itself.
    auto at = [&](const std::string& p) {
        // Index of a path's removal announcement in events; std::find gives end when the path was
        // never announced, which yields events.size().
        return std::find(recorder->events.begin(), recorder->events.end(), "remove:" + p) - recorder->events.begin();
    };
    EXPECT_LT(at(journal), at(db));
    // Emptied category dropped; items that are gone leave their results.
    std::vector<std::string> names;
    for (const auto& c : e->categories()) names.push_back(c->result()->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Browser", "Untouched"}));
    ASSERT_EQ(browser->items.size(), 1u);
    EXPECT_EQ(browser->items[0]->url->url.path, keep);
    EXPECT_TRUE(e->lastCleaningFailures().empty());
    // The last progress report is 1.0 and comes just before the finish callback.
    EXPECT_EQ(recorder->events[recorder->events.size() - 2], "clean:" + std::to_string(1.0f));
    EXPECT_EQ(recorder->events.back(), "finishCleaning");

    // The next search brings every category back.
    const int loadsBefore = loads;
    // Cleaning pruned results in place; only a fresh search, which calls the factory once more,
    // restores the three categories.
    search(*e);
    EXPECT_EQ(loads, loadsBefore + 1);
    EXPECT_EQ(e->categories().size(), 3u);
}

// The selected file is deleted and rewritten after the search, so the file at that path is no
// longer the one the search listed; the engine must leave it and report it.
TEST_F(PrivacyProtectorTest, AFileReplacedSinceTheSearchStaysAndIsReported) {
    const std::string db = volume.file("/t/History", "old");
    auto e = engine({{"Browser", [&](CleanerResult& r) { r.add(Url(db)); }}});
    search(*e);
    e->categories()[0]->result()->items[0]->selected = true;
    ::unlink(db.c_str());
    testsupport::writeFile(db, "a new database the user has not seen");
    clean(*e);
    EXPECT_TRUE(exists(db));
    // One failure for the replaced file, and its item stays in the results because the file is
    // still there.
    ASSERT_EQ(e->lastCleaningFailures().size(), 1u);
    EXPECT_EQ(e->lastCleaningFailures()[0].url.path, db);
    ASSERT_EQ(e->categories().size(), 1u);
    EXPECT_EQ(e->categories()[0]->result()->items.size(), 1u);
}

// Database with two companions; only the journal is swapped after the search, and the wal must
// still be removed.
TEST_F(PrivacyProtectorTest, ADatabaseStaysWhileAJournalOfItCouldNotBeDeleted) {
    const std::string db = volume.file("/t/History", "database");
    const std::string journal = volume.file("/t/History-journal", "journal");
    const std::string wal = volume.file("/t/History-wal", "wal");
    auto e = engine({{"Browser", [&](CleanerResult& r) {
                          auto item = std::make_shared<CleanerItem>(Url(db));
                          item->addSuburl(Url(journal));
                          item->addSuburl(Url(wal));
                          r.add(item);
                      }}});
    search(*e);
    e->categories()[0]->result()->items[0]->selected = true;
    // The journal is not the one the search saw: it stays, and so must its database,
    // or nothing would ever find the journal again to clean it.
    ::unlink(journal.c_str());
    testsupport::writeFile(journal, "another journal");
    clean(*e);
    EXPECT_TRUE(exists(db));
    EXPECT_TRUE(exists(journal));
    // The unchanged wal is removed even though its sibling journal stays.
    EXPECT_FALSE(exists(wal));
    std::vector<std::string> failures;
    // Builds "name: reason" strings so both the order and the reasons of the failures can be
    // checked at once.
    for (const auto& f : e->lastCleaningFailures()) failures.push_back(f.url.lastPathComponent() + ": " + f.reason);
    EXPECT_EQ(failures, (std::vector<std::string>{"History-journal: changed since the scan",
                                                  std::string("History: ") + PrivacyProtector::kKeptForCompanion}));
    // The item stays with what remains: the database and its journal.
    ASSERT_EQ(e->categories().size(), 1u);
    ASSERT_EQ(e->categories()[0]->result()->items.size(), 1u);
    const auto& item = *e->categories()[0]->result()->items[0];
    ASSERT_TRUE(item.url);
    EXPECT_EQ(item.url->url.path, db);
    ASSERT_EQ(item.suburls.size(), 1u);
    EXPECT_EQ(item.suburls[0]->url.path, journal);
}

// A category may list a database before its companions (Firefox's favicons group
// does); the engine deletes the companions first all the same, and keeps the database
// while one of them stays.
TEST_F(PrivacyProtectorTest, CompanionsGoFirstAndADatabaseWhoseCompanionStaysIsKept) {
    // Runs the same scenario twice: once with the journal replaced since the search, once with it
    // marked immutable so deletion fails outright.
    enum class Stays { replaced, immutable };
    for (const Stays stays : {Stays::replaced, Stays::immutable}) {
        SCOPED_TRACE(stays == Stays::replaced ? "journal replaced since the search" : "journal immutable");
        const std::string db = volume.file("/t/favicons.sqlite", "database");
        const std::string shm = volume.file("/t/favicons.sqlite-shm", "shm");
        const std::string wal = volume.file("/t/favicons.sqlite-wal", "wal");
        const std::string journal = volume.file("/t/favicons.sqlite-journal", "journal");
        auto e = engine({{"Browser", [&](CleanerResult& r) {
                              // The group lists the database first and its companions after it;
                              // the engine must still order deletion companions first.
                              r.add(std::make_shared<CleanerItem>(
                                  "Icons", std::vector<Url>{Url(db), Url(shm), Url(wal), Url(journal)}, std::nullopt,
                                  std::nullopt));
                          }}});
        search(*e);
        e->categories()[0]->result()->items[0]->selected = true;
        std::optional<testsupport::Immutable> stuck;
        if (stays == Stays::replaced) {
            ::unlink(journal.c_str());
            testsupport::writeFile(journal, "another journal");
        } else {
            stuck.emplace(journal);
            // On a volume without the immutable flag this iteration is skipped, and the next
            // iteration, or the test's end, follows.
            if (!stuck->active()) continue;  // no immutable flag here
        }
        recorder->events.clear();
        clean(*e);
        EXPECT_TRUE(exists(journal));
        EXPECT_TRUE(exists(db));
        EXPECT_FALSE(exists(shm));
        EXPECT_FALSE(exists(wal));
        std::vector<std::string> removed;
        for (const auto& event : recorder->events)
            if (event.rfind("remove:", 0) == 0) removed.push_back(event.substr(event.rfind('/') + 1));
        // The journal is announced even though it stays, so announcement comes before the deletion
        // attempt; the database is never announced because it is kept.
        EXPECT_EQ(removed, (std::vector<std::string>{"favicons.sqlite-shm", "favicons.sqlite-wal",
                                                     "favicons.sqlite-journal"}));
        // Two failures: the journal first, then the database kept because of it.
        ASSERT_EQ(e->lastCleaningFailures().size(), 2u);
        EXPECT_EQ(e->lastCleaningFailures()[0].url.path, journal);
        EXPECT_EQ(e->lastCleaningFailures()[1].url.path, db);
        EXPECT_EQ(e->lastCleaningFailures()[1].reason, PrivacyProtector::kKeptForCompanion);
        // The group stays with what remains.
        ASSERT_EQ(e->categories().size(), 1u);
        // The group's four suburls drop to the two still on disk: the database and its journal.
        EXPECT_EQ(e->categories()[0]->result()->items[0]->suburls.size(), 2u);
        // The immutable flag is cleared first so the unlinks below can succeed, and the next
        // iteration builds its files afresh.
        stuck.reset();
        for (const auto& path : {db, journal}) ::unlink(path.c_str());
    }
}

// A companion file that appears after the search also keeps its database, while a database without
// companions is deleted as usual.
TEST_F(PrivacyProtectorTest, ADatabaseWithACompanionTheSearchDidNotListIsKept) {
    const std::string db = volume.file("/t/History.db", "database");
    const std::string plain = volume.file("/t/Plain.db", "database");
    auto e = engine({{"Browser", [&](CleanerResult& r) {
                          r.add(Url(db));
                          r.add(Url(plain));
                      }}});
    search(*e);
    for (const auto& item : e->categories()[0]->result()->items) item->selected = true;
    // Written by the browser after the search: nobody was shown it, so it stays, and so
    // does its database.
    const std::string wal = volume.file("/t/History.db-wal", "recent rows");
    clean(*e);
    EXPECT_TRUE(exists(db));
    EXPECT_TRUE(exists(wal));
    EXPECT_FALSE(exists(plain));
    ASSERT_EQ(e->lastCleaningFailures().size(), 1u);
    EXPECT_EQ(e->lastCleaningFailures()[0].url.path, db);
    EXPECT_EQ(e->lastCleaningFailures()[0].reason, PrivacyProtector::kKeptForCompanion);

    // Named entries too: the companion goes first, and a database whose companion
    // stays is kept.
    const int before = recorder->cleanings;
    recorder->events.clear();
    // Given URLs directly, with the database listed before its wal; deletion is still reordered so
    // the wal goes first.
    e->startCleaning({Url(db), Url(wal)});
    ASSERT_TRUE(loop.runUntil([&] { return recorder->cleanings > before; }));
    EXPECT_FALSE(exists(db));
    EXPECT_FALSE(exists(wal));
    std::vector<std::string> removed;
    for (const auto& event : recorder->events)
        if (event.rfind("remove:", 0) == 0) removed.push_back(event.substr(event.rfind('/') + 1));
    EXPECT_EQ(removed, (std::vector<std::string>{"History.db-wal", "History.db"}));
}

// A thousand quick deletions must not each send a progress report.
TEST_F(PrivacyProtectorTest, ProgressOfManyQuickDeletionsIsThrottled) {
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) names.push_back("f" + std::to_string(i));
    auto e = engine({{"Many", files(names)}});
    search(*e);
    for (const auto& item : e->categories()[0]->result()->items) item->selected = true;
    double now = 1000;
    e->clock = [&now] { return now += 0.001; };  // 1 ms per step: at most one report per 25 steps
    clean(*e);
    // At 25 steps per report, 1000 steps give about 40 reports, so the bounds of 10 and 60 leave
    // room on both sides.
    EXPECT_LT(recorder->cleaningProgress.size(), 60u);
    EXPECT_GT(recorder->cleaningProgress.size(), 10u);
    EXPECT_EQ(recorder->cleaningProgress.back(), 1.0f);
    EXPECT_EQ(recorder->events.back(), "finishCleaning");
    // Every item was deleted, so each category emptied and was dropped.
    EXPECT_TRUE(e->categories().empty());
}

// Cleaning a given list of URLs deletes those files but does not prune the search results.
TEST_F(PrivacyProtectorTest, CleaningGivenUrlsLeavesResultsAlone) {
    const std::string a = volume.file("/t/a", "1");
    const std::string b = volume.file("/t/b", "2");
    auto e = engine({{"One", [&](CleanerResult& r) { r.add(Url(a)); }}});
    search(*e);
    recorder->events.clear();
    const int before = recorder->cleanings;
    // b was never in any result; it is deleted all the same because it was named.
    e->startCleaning({Url(a), Url(b)});
    ASSERT_TRUE(loop.runUntil([&] { return recorder->cleanings > before; }));
    // One report after each of the two URLs, 1/2 and then 2/2, followed by a closing 1.0 report.
    EXPECT_EQ(recorder->cleaningProgress, (std::vector<float>{0.5f, 1.0f, 1.0f}));
    EXPECT_EQ(recorder->events.front(), "startCleaning");
    EXPECT_EQ(recorder->events.back(), "finishCleaning");
    EXPECT_FALSE(exists(a));
    EXPECT_FALSE(exists(b));
    // Results are left alone: a's item stays although its file is gone.
    EXPECT_EQ(e->categories()[0]->result()->items.size(), 1u);
}

// While a run is in progress, every call that would start or change another run is ignored;
// destroying the engine stops and joins its worker.
TEST_F(PrivacyProtectorTest, OverlappingRunsAreIgnoredAndDestructionJoins) {
    Gate entered, release;
    std::atomic<int> searches{0};
    auto e = engine({{"Slow", [&](CleanerResult& r) {
                          ++searches;
                          entered.open();
                          release.wait();
                          // The scratch volume's root is listed as a trace, so an ignored cleaning
                          // that had run would show as the root having been removed.
                          r.add(Url(volume.root()));
                      }}});
    e->startSearch();
    entered.wait();
    EXPECT_TRUE(e->isRunning());
    // Each of these calls comes while the search is blocked; none may start a run, clear results
    // or reload categories.
    e->startSearch();
    e->startCleaning();
    e->startCleaning({Url(volume.root())});
    e->reset();
    e->loadCategories();
    release.open();
    ASSERT_TRUE(loop.runUntil([&] { return recorder->searches == 1; }));
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(recorder->cleanings, 0);
    // No cleaning ran, so the root is still there, and the single category survives the ignored
    // reset.
    EXPECT_TRUE(exists(volume.root()));
    EXPECT_EQ(e->categories().size(), 1u);

    // Once the run is over, reset is honoured and empties the results.
    e->reset();
    EXPECT_TRUE(e->categories().empty());

    // Destroyed while a category searches: the category is asked to stop, the thread
    // is joined, and no later category runs.
    struct UntilStopped : Scripted {
        // Opened once the search has begun, so the test destroys the engine only while the worker
        // is inside this category.
        Gate* started;
        explicit UntilStopped(Gate* g) : Scripted("Slow", {}), started(g) {}
        // Spins until the engine asks it to stop, so the search can end only through the stop
        // request sent when the engine is destroyed.
        void search() override {
            started->open();
            while (!stopRequested()) std::this_thread::yield();
        }
    };
    Gate started;
    // No delegate is set on this engine; only the categories' own behaviour is checked.
    auto e2 = std::make_unique<PrivacyProtector>(
        [&] {
            return PrivacyCategoryList{std::make_shared<UntilStopped>(&started),
                                       std::make_shared<Scripted>("Never", [](CleanerResult&) {
                                           // Listed after the spinning category; if it were
                                           // searched after destruction began, this would fail the
                                           // test.
                                           ADD_FAILURE() << "searched after destruction began";
                                       })};
        },
        false);
    e2->startSearch();
    started.wait();
    // Destroys the engine while its worker spins, which must request stop and wait for the thread.
    e2.reset();
    // Runs anything the worker posted before it was joined, now that the engine is gone.
    loop.drain();
}

TEST_F(PrivacyProtectorTest, AReleasedDelegateGetsNothing) {
    auto e = engine({{"One", files({"x"})}});
    search(*e);
    const std::size_t seen = recorder->events.size();
    // Lets the test check that nothing else holds the recorder once the fixture drops its
    // reference.
    std::weak_ptr<Recorder> weak = recorder;
    e->startSearch();
    // Released mid-run; events posted for this run must not keep the delegate alive or reach it.
    recorder.reset();
    ASSERT_TRUE(loop.runUntil([&] { return !e->isRunning(); }));
    loop.drain();
    // Expired means the engine held no strong reference to the delegate after the run.
    EXPECT_TRUE(weak.expired());
    EXPECT_GT(seen, 0u);
}

// A run counts as over only once the main thread has received its finish event, not when the
// worker ends.
TEST_F(PrivacyProtectorTest, TheRunEndsWhenItsLastEventIsDelivered) {
    auto e = engine({{"A", files({"a"})}});
    // Start, the category's announcement, progress, finish: all posted, none delivered.
    // The worker is done, but the run is not over until the main thread has heard it,
    // so a start now cannot refill what the finishing handler is about to read.
    e->startSearch();
    // Waits until four events are queued without running any of them.
    ASSERT_TRUE(loop.waitForPosts(4));
    EXPECT_TRUE(e->isRunning());
    e->startSearch();
    e->startCleaning();
    ASSERT_TRUE(loop.runUntil([&] { return recorder->searches == 1; }));
    EXPECT_FALSE(e->isRunning());
    loop.drain();
    // The ignored search did not reload the categories, and the ignored cleaning never ran.
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(recorder->cleanings, 0);
}

// Stopped after its first trace, a cleaning run deletes that one, reaches no other, and
// names each one left; a search stopped in its first category searches no other. Each
// next run starts afresh.
TEST_F(PrivacyProtectorTest, StopEndsARunBetweenItsStepsAndSaysWhatItLeft) {
    // afterFirst tells the test the worker is paused after its first step; stopAsked releases it
    // once stop() has been called.
    testsupport::Gate afterFirst, stopAsked;
    std::atomic<int> steps{0};
    std::atomic<int> laterSearches{0};
    auto e = engine({{"A", files({"a1", "a2", "a3"})},
                     {"B", [&](CleanerResult&) { ++laterSearches; }}});
    search(*e);
    ASSERT_EQ(laterSearches.load(), 1);
    for (const auto& item : e->categories()[0]->result()->items) item->selected = true;
    // The clock is read once per cleaning step, so blocking its first read holds the worker right
    // after the first deletion until the stop has been asked.
    e->clock = [&] {
        if (steps++ == 0) {
            afterFirst.open();
            stopAsked.wait();
        }
        return 0.0;
    };
    const int before = recorder->cleanings;
    e->startCleaning();
    afterFirst.wait();
    e->stop();
    stopAsked.open();
    ASSERT_TRUE(loop.runUntil([&] { return recorder->cleanings > before; }));
    EXPECT_TRUE(e->lastRunStopped());
    // A single clock read shows no further step ran after the stop.
    EXPECT_EQ(steps.load(), 1);
    // The two files never reached are reported as failures with the stopped reason, and both are
    // still on disk.
    ASSERT_EQ(e->lastCleaningFailures().size(), 2u);
    for (const auto& failure : e->lastCleaningFailures()) {
        EXPECT_EQ(failure.reason, kCleaningStopped);
        EXPECT_TRUE(exists(failure.url.path)) << failure.url.path;
    }

    // The search: held inside its first category until the stop is asked for.
    testsupport::Gate entered, searchStopAsked;
    // A second engine whose first category blocks after adding one file, so stop() arrives while
    // it is inside that category.
    auto held = engine({{"A", [&](CleanerResult& r) {
                             r.add(Url(volume.file("/traces/held", "data")));
                             entered.open();
                             searchStopAsked.wait();
                         }},
                        {"B", [&](CleanerResult&) { ++laterSearches; }}});
    const int searched = recorder->searches;
    held->startSearch();
    entered.wait();
    held->stop();
    searchStopAsked.open();
    ASSERT_TRUE(loop.runUntil([&] { return recorder->searches > searched; }));
    EXPECT_TRUE(held->lastRunStopped());
    // The count is still 1, from the first engine's earlier search.
    EXPECT_EQ(laterSearches.load(), 1);  // B was not searched this time
    ASSERT_EQ(held->categories().size(), 1u);  // what A found is kept

    // Replaced with a clock that never blocks, so the next cleaning runs through.
    e->clock = [] { return 0.0; };
    clean(*e);
    // The stop does not carry over: the new run deletes the two remaining files and reports
    // nothing.
    EXPECT_FALSE(e->lastRunStopped());
    EXPECT_TRUE(e->lastCleaningFailures().empty());
}
