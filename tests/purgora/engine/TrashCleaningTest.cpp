// A cleaning run that moves to the Trash: what moves, what is left, and that nothing
// is ever deleted in place of a move that failed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "fundora/fs/RemoveTree.h"
#include "purgora/engine/DiskCleaner.h"
#include "support/EngineDriver.h"
#include "support/MacVolume.h"

using namespace purgora;
using fundora::Url;
using testsupport::MacVolume;

namespace {

// lstat, so a link left at a path still counts as existing.
bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Each test installs the volume first, then calls searchAndSelect, optionally sets a Trash, and
// only then calls clean.
class TrashCleaning : public testing::Test {
protected:
    testsupport::MainLoop loop;
    std::shared_ptr<testsupport::RecordingDelegate> delegate = std::make_shared<testsupport::RecordingDelegate>();
    MacVolume v{"ann"};
    std::shared_ptr<testsupport::ScriptedCategory> category;
    std::unique_ptr<DiskCleaner> engine;

    // Writes /found/<name>/data for each name and reports each folder as a finding. It runs one
    // search and selects every item. The wait expects the first finished search, so it can be
    // called only once per test.
    void searchAndSelect(std::initializer_list<const char*> names) {
        for (const char* name : names) v.file(std::string("/found/") + name + "/data", "scanned");
        std::vector<std::string> paths;
        for (const char* name : names) paths.push_back(v.host(std::string("/found/") + name));
        category = std::make_shared<testsupport::ScriptedCategory>("found", [paths](CleanerResult& r) {
            for (const auto& p : paths) r.add(Url(p));
        });
        engine = std::make_unique<DiskCleaner>(category);
        engine->setDelegate(delegate);
        engine->startSearch();
        ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedSearches == 1; }));
        for (const auto& item : category->result()->items) item->selected = true;
    }
    // Cleans the selected items and waits for the first finished cleaning, like the search wait
    // above.
    void clean() {
        engine->startCleaning();
        ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedCleanings == 1; }));
    }
};

}  // namespace

TEST_F(TrashCleaning, MovesTheSelectedAndLeavesWhatChangedSinceTheScan) {
    auto guard = v.install();
    searchAndSelect({"moves", "made-again"});
    // Replaces the folder after the scan with a new one holding different content. The engine must
    // then refuse it with kChangedSinceScan instead of moving it.
    std::filesystem::remove_all(v.host("/found/made-again"));
    v.file("/found/made-again/new", "someone else's");
    // The current home's Trash, so moved items land under the home's .Trash.
    engine->setTrash(fundora::trash::TrashCan::forCurrentHome());
    clean();

    // Only "moves" is trashed, recorded under its original path.
    ASSERT_EQ(engine->lastTrashed().size(), 1u);
    EXPECT_EQ(engine->lastTrashed()[0].originalPath, v.host("/found/moves"));
    EXPECT_TRUE(exists(v.hostHome(".Trash/moves/data")));
    EXPECT_FALSE(exists(v.host("/found/moves")));
    EXPECT_TRUE(exists(v.host("/found/made-again/new")));
    ASSERT_EQ(engine->lastCleaningFailures().size(), 1u);
    EXPECT_EQ(engine->lastCleaningFailures()[0].reason, fundora::fs::kChangedSinceScan);
    // The item that moved leaves the results like a deleted one.
    ASSERT_EQ(category->result()->items.size(), 1u);
    EXPECT_EQ(category->result()->items[0]->name(), "made-again");
}

TEST_F(TrashCleaning, AMoveThatFailsLeavesTheItemAndDeletesNothing) {
    auto guard = v.install();
    searchAndSelect({"stays"});
    // A plain file where the Trash folder should be makes every move fail.
    v.file("/Users/ann/.Trash", "a file where the Trash should be");
    engine->setTrash(fundora::trash::TrashCan::forCurrentHome());
    clean();

    EXPECT_TRUE(engine->lastTrashed().empty());
    EXPECT_TRUE(exists(v.host("/found/stays/data")));
    ASSERT_EQ(engine->lastCleaningFailures().size(), 1u);
    // rfind with position 0 is a prefix check: the reason must start with this text.
    EXPECT_EQ(engine->lastCleaningFailures()[0].reason.rfind("not moved to the Trash: ", 0), 0u)
        << engine->lastCleaningFailures()[0].reason;
    // The item stays in the results because nothing was moved or deleted.
    EXPECT_EQ(category->result()->items.size(), 1u);
}
