// The keep list as the finders apply it: what it keeps is never an item, and the
// result says what was kept out.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "fundora/keep/KeepList.h"
#include "purgora/engine/DiskCleaner.h"
#include "purgora/finders/FlatpakRemnantsFinder.h"
#include "purgora/finders/RemnantsFinder.h"
#include "purgora/finders/UserCacheFinder.h"
#include "support/EngineDriver.h"
#include "support/FlatpakHome.h"
#include "support/MacVolume.h"
#include "support/Settings.h"

using namespace purgora;
using fundora::keep::KeepList;
using testsupport::MacVolume;

namespace {

// Fixture for the keep-list tests: a main loop that drives the engine's callbacks, a settings
// guard that lives as long as the test, and a fixture volume built with "ann" that the finders
// search.
class KeepFilterTest : public testing::Test {
protected:
    testsupport::MainLoop loop;
    testsupport::SettingsGuard settings;
    MacVolume v{"ann"};

    // Runs the category through the engine and returns its result.
    std::shared_ptr<CleanerResult> search(std::shared_ptr<IDiskCleanerCategory> category) {
        // The volume is installed only while this search runs, and the guard undoes it on return,
        // so each call sees exactly the folders the test has made up to that point.
        auto guard = v.install();
        auto delegate = std::make_shared<testsupport::RecordingDelegate>();
        DiskCleaner engine(category);
        engine.setDelegate(delegate);
        engine.startSearch();
        // The delegate is new for each call, so the count starts at zero and one finished search
        // is the signal to stop. If the loop gives up, the expectation fails but the result is
        // still returned and checked.
        EXPECT_TRUE(loop.runUntil([&] { return delegate->finishedSearches == 1; }));
        return category->result();
    }
    // Sorting the last path components makes the comparisons independent of the order in which a
    // finder reports its items.
    static std::vector<std::string> names(const CleanerResult& result) {
        std::vector<std::string> out;
        for (const auto& item : result.items) out.push_back(item->url->url.lastPathComponent());
        std::sort(out.begin(), out.end());
        return out;
    }
    // Each kept entry becomes "name<pattern", where the pattern is the keep-list entry that
    // matched. Duplicates are left in, so two folders with the same name, such as a container and
    // a cache, both appear.
    static std::vector<std::string> kept(const CleanerResult& result) {
        std::vector<std::string> out;
        for (const auto& k : result.kept) out.push_back(k.url.lastPathComponent() + "<" + k.keptBy);
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace

TEST_F(KeepFilterTest, RemnantsKeptByIdentifierNameOrPrefixAreNeverOffered) {
    // Six containers plus three caches gives nine findings when nothing is kept. "7C1B-UUID" can
    // be matched only through its metadata.
    for (const char* name : {"com.vendor.Tool", "com.vendor.Other", "com.sync.Client", "com.sync.client",
                             "com.gone.App", "7C1B-UUID"})
        v.libraryFolder(std::string("Containers/") + name, 10);
    // The metadata gives this container the identifier com.meta.Named, which the keep list can
    // match even though the folder name does not.
    v.containerMetadata("7C1B-UUID", "com.meta.Named");
    for (const char* name : {"com.vendor.Cache", "com.sync.Client", "com.gone.Cache"})
        v.libraryFolder(std::string("Caches/") + name, 10);

    auto result = search(std::make_shared<RemnantsFinder>());
    EXPECT_EQ(result->kept.size(), 0u);  // an empty list keeps nothing
    EXPECT_EQ(result->items.size(), 9u);

    // "com.vendor.*" matches Tool, Other and Cache. "com.sync.Client" matches that name in both
    // Containers and Caches, but not "com.sync.client", because matching is case-sensitive here.
    // "com.meta.Named" keeps the UUID folder. That is 6 kept and 9 − 6 = 3 offered.
    ASSERT_TRUE(KeepList({"com.vendor.*", "com.sync.Client", "com.meta.Named"}).store());
    result = search(std::make_shared<RemnantsFinder>());
    EXPECT_EQ(names(*result), (std::vector<std::string>{"com.gone.App", "com.gone.Cache", "com.sync.client"}));
    EXPECT_EQ(kept(*result), (std::vector<std::string>{"7C1B-UUID<com.meta.Named", "com.sync.Client<com.sync.Client",
                                                       "com.sync.Client<com.sync.Client",
                                                       "com.vendor.Cache<com.vendor.*", "com.vendor.Other<com.vendor.*",
                                                       "com.vendor.Tool<com.vendor.*"}));
    // A folder kept through its metadata records the identifier that was read from the metadata,
    // not the folder's name.
    for (const auto& k : result->kept)
        if (k.url.lastPathComponent() == "7C1B-UUID") EXPECT_EQ(k.identifier, "com.meta.Named");

    // Stopping keeping one brings it back at the next search.
    KeepList list = KeepList::stored();
    // Removing the wildcard releases the three vendor folders, so there are 3 + 3 = 6 items. The
    // two com.sync.Client folders and the UUID folder stay kept, which makes 3.
    list.remove("com.vendor.*");
    ASSERT_TRUE(list.store());
    result = search(std::make_shared<RemnantsFinder>());
    EXPECT_EQ(result->items.size(), 6u);
    EXPECT_EQ(result->kept.size(), 3u);
}

// Patterns also match plain cache folder names such as "SomeTool", not only dotted identifiers.
TEST_F(KeepFilterTest, KeptCacheFoldersAreLeftOutOfTheUserCaches) {
    for (const char* name : {"com.sync.Client", "com.vendor.Cache", "SomeTool"}) v.libraryFolder(std::string("Caches/") + name, 10);
    ASSERT_TRUE(KeepList({"com.vendor.*", "SomeTool"}).store());
    auto result = search(std::make_shared<UserCacheFinder>());
    EXPECT_EQ(names(*result), std::vector<std::string>{"com.sync.Client"});
    EXPECT_EQ(kept(*result), (std::vector<std::string>{"SomeTool<SomeTool", "com.vendor.Cache<com.vendor.*"}));
}

// The engine is driven by hand rather than through search(), because this finder looks in the
// installed Flatpak home and not in the Mac volume.
TEST_F(KeepFilterTest, KeptFlatpakDataIsLeftOutOnThisComputer) {
    testsupport::FlatpakHome home;
    home.data("org.example.Kept");
    home.data("org.vendor.Game");
    home.data("org.example.Gone");
    ASSERT_TRUE(KeepList({"org.example.Kept", "org.vendor.*"}).store());
    auto guard = home.install();
    auto finder = std::make_shared<FlatpakRemnantsFinder>();
    auto delegate = std::make_shared<testsupport::RecordingDelegate>();
    DiskCleaner engine(finder);
    engine.setDelegate(delegate);
    engine.startSearch();
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedSearches == 1; }));
    EXPECT_EQ(names(*finder->result()), std::vector<std::string>{"org.example.Gone"});
    EXPECT_EQ(kept(*finder->result()),
              (std::vector<std::string>{"org.example.Kept<org.example.Kept", "org.vendor.Game<org.vendor.*"}));
}

// A keep list that cannot be read decides nothing: every finding is offered, each with
// the reason as its caution, so that no "select all" takes it.
TEST_F(KeepFilterTest, AnUnreadableListCautionsEveryFindingWithTheReason) {
    v.libraryFolder("Containers/com.sync.Client", 10);
    v.libraryFolder("Caches/com.gone.Cache", 10);
    // A fixed, older modification time keeps any caution about a recent change out of the cautions
    // checked below.
    MacVolume::setModified(v.hostHome("Library"), 1'600'000'000);  // no caution for a recent change
    testsupport::FlatpakHome home;
    home.data("org.example.Kept");
    // A FIFO in place of the stored list must be found to be no regular file and must not be
    // opened for reading. The assertion only checks that the FIFO was made.
    ASSERT_EQ(::mkfifo(KeepList::storedPath().c_str(), 0600), 0);  // would hang a plain read

    auto remnants = search(std::make_shared<RemnantsFinder>());
    auto caches = search(std::make_shared<UserCacheFinder>());
    std::shared_ptr<CleanerResult> flatpak;
    {
        auto guard = home.install();
        auto finder = std::make_shared<FlatpakRemnantsFinder>();
        auto delegate = std::make_shared<testsupport::RecordingDelegate>();
        DiskCleaner engine(finder);
        engine.setDelegate(delegate);
        engine.startSearch();
        ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedSearches == 1; }));
        flatpak = finder->result();
    }
    // com.sync.Client would be kept by a readable list, but here the unreadable list keeps
    // nothing, so it is offered.
    EXPECT_EQ(names(*remnants), (std::vector<std::string>{"com.gone.Cache", "com.sync.Client"}));
    EXPECT_EQ(names(*caches), (std::vector<std::string>{"com.gone.Cache"}));
    EXPECT_EQ(names(*flatpak), std::vector<std::string>{"org.example.Kept"});
    // Every item of all three results must carry a caution that contains the reason, naming the
    // list's path.
    for (const auto& result : {remnants, caches, flatpak})
        for (const auto& item : result->items) {
            ASSERT_TRUE(item->caution) << item->name();
            EXPECT_NE(item->caution->find("The keep list could not be read (" + KeepList::storedPath() +
                                          " is not a regular file; nothing was read)"),
                      std::string::npos)
                << *item->caution;
        }

    // Readable again, it keeps as before and cautions nothing.
    ::unlink(KeepList::storedPath().c_str());
    ASSERT_TRUE(KeepList({"com.sync.Client"}).store());
    remnants = search(std::make_shared<RemnantsFinder>());
    EXPECT_EQ(names(*remnants), std::vector<std::string>{"com.gone.Cache"});
    // items[0] is com.gone.Cache, the only item left; a readable list adds no caution.
    EXPECT_FALSE(remnants->items[0]->caution);
}
