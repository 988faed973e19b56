// A search's counts on their way from the categories, counting on any thread, to the
// delegate on the main queue: few events for many counts, never a figure going down,
// the final figures before the search's end, and a fresh start for every search.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "purgora/engine/DiskCleaner.h"
#include "support/EngineDriver.h"

using namespace purgora;
using testsupport::RecordingDelegate;
using testsupport::ScriptedCategory;

namespace {

// Counts `items` findings of `bytes` each, found then measured, spread over `threads`
// threads as a sizing pool would count them.
void countOnThreads(const IDiskCleanerCategory& category, int threads, int items, std::uint64_t bytes) {
    std::vector<std::thread> counting;
    for (int t = 0; t < threads; ++t)
        counting.emplace_back([&] {
            for (int i = 0; i < items / threads; ++i) {
                category.countFound();
                category.countMeasured(1, bytes);
            }
        });
    for (auto& thread : counting) thread.join();
}

// Records whether a search had finished when each count arrived.
class Delegate final : public RecordingDelegate {
public:
    void didUpdateSearchCounts(const SearchCounts& c) override {
        RecordingDelegate::didUpdateSearchCounts(c);
        finishedBefore.push_back(finishedSearches);
    }
    std::vector<int> finishedBefore;  // searches finished when each count arrived
};

}  // namespace

TEST(SearchCounts, ManyCountsOnManyThreadsReachTheDelegateAsFewGrowingSnapshots) {
    testsupport::MainLoop loop;
    std::shared_ptr<ScriptedCategory> first, second;
    first = std::make_shared<ScriptedCategory>("First", [&](CleanerResult&) { countOnThreads(*first, 4, 50000, 10); });
    second = std::make_shared<ScriptedCategory>("Second", [&](CleanerResult&) { countOnThreads(*second, 2, 1000, 3); });
    auto delegate = std::make_shared<Delegate>();
    DiskCleaner engine(CategoryList{first, second});
    engine.setDelegate(delegate);

    for (int search = 1; search <= 2; ++search) {
        delegate->counts.clear();
        delegate->finishedBefore.clear();
        engine.startSearch();
        ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedSearches == search; }));
        ASSERT_FALSE(delegate->counts.empty());
        // Across the categories, and each search from zero again.
        EXPECT_EQ(delegate->counts.back(), (SearchCounts{51000, 51000, 503000}));
        // Coalesced: 102,000 changes are not 102,000 events (a change each would be).
        EXPECT_LT(delegate->counts.size(), 1000u);
        SearchCounts before;
        for (const auto& c : delegate->counts) {
            EXPECT_GE(c.found, before.found);
            EXPECT_GE(c.measured, before.measured);
            EXPECT_GE(c.bytes, before.bytes);
            EXPECT_LE(c.measured, c.found);
            before = c;
        }
        for (int finished : delegate->finishedBefore)
            EXPECT_EQ(finished, search - 1) << "every count arrives before the search ends";
    }
}

TEST(SearchCounts, ACategorySearchedOnItsOwnCountsIntoNothing) {
    ScriptedCategory alone("Alone");
    alone.countFound(3);
    alone.countMeasured(3, 10);
    EXPECT_FALSE(alone.tally());

    // A tally without a listener counts, and its snapshot never shows more measured than found.
    SearchTally tally;
    tally.found(2);
    tally.measured(1, 7);
    EXPECT_EQ(tally.counts(), (SearchCounts{2, 1, 7}));
}
