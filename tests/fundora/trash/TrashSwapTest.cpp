// The Trash checks an item's identity, then renames it; putting back does the same the
// other way. An object exchanged for another in between must be noticed and moved
// straight back, and a replacement found by the check must never be renamed at all.
// The exchange is made at exactly that moment: this file stands in for renameat2(2)
// (forwarding every call to the kernel), notes the names it was given, and runs an
// armed action once, just before the named entry is renamed.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fundora/Path.h"
#include "fundora/protection/ProtectedItems.h"
#include "fundora/trash/TrashCan.h"
#include "support/FlatpakHome.h"
#include "support/MacVolume.h"

using namespace fundora::trash;

namespace {

// Set and run on the test's own thread only.
struct ArmedAction {
    std::string name;
    std::function<void()> action;
};
ArmedAction* armed = nullptr;
std::vector<std::string>* renamedNames = nullptr;

int exchangeEntries(const std::string& a, const std::string& b) {
    return static_cast<int>(::syscall(SYS_renameat2, AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE));
}

fundora::fs::ItemIdentity identity(const std::string& hostPath) { return fundora::Path::identity(fundora::Url(hostPath)); }

constexpr std::int64_t kWhen = 1'800'000'000;

// A home on this computer with a leftover to move and a stranger beside it.
struct Fixture {
    testsupport::FlatpakHome h;
    testsupport::ContextGuard guard = h.install();
    std::string item = h.data("org.example.Gone", 10);
    std::string stranger = h.data("org.example.Stranger", 20);
    std::vector<std::string> renamed;
    Fixture() { renamedNames = &renamed; }
    ~Fixture() {
        renamedNames = nullptr;
        armed = nullptr;
    }
    bool renamedFrom(const std::string& name) const {
        return std::find(renamed.begin(), renamed.end(), name) != renamed.end();
    }
};

}  // namespace

extern "C" int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                         unsigned int flags) noexcept {
    if (armed && armed->name == oldpath) {
        ArmedAction* now = armed;
        armed = nullptr;
        now->action();
    }
    if (renamedNames) renamedNames->push_back(oldpath);
    return static_cast<int>(::syscall(SYS_renameat2, olddirfd, oldpath, newdirfd, newpath, flags));
}

TEST(TrashSwap, AnObjectSwappedInAtTheMoveGoesStraightBack) {
    Fixture f;
    const auto scanned = identity(f.item);
    bool swapped = false;
    ArmedAction swap{"org.example.Gone", [&] { swapped = exchangeEntries(f.item, f.stranger) == 0; }};
    armed = &swap;
    MoveOutcome moved = moveToTrash(f.item, scanned, 10, TrashCan::forCurrentHome(), kWhen);
    ASSERT_TRUE(swapped) << "the item was never renamed";
    EXPECT_FALSE(moved.moved);
    EXPECT_TRUE(moved.changedSinceScan);
    // The stranger is back at the item's place, whole; nothing is left in the Trash.
    EXPECT_EQ(testsupport::findOracleSize(f.item), 20u);
    EXPECT_EQ(identity(f.stranger), scanned);
    const std::string trash = f.h.home() + "/.local/share/Trash";
    EXPECT_TRUE(std::filesystem::is_empty(trash + "/files"));
    EXPECT_TRUE(std::filesystem::is_empty(trash + "/info"));
}

TEST(TrashSwap, AReplacementFoundBeforeTheMoveIsNeverRenamed) {
    Fixture f;
    const auto scanned = identity(f.item);
    ASSERT_EQ(exchangeEntries(f.item, f.stranger), 0);  // replaced since the scan
    MoveOutcome moved = moveToTrash(f.item, scanned, 10, TrashCan::forCurrentHome(), kWhen);
    EXPECT_FALSE(moved.moved);
    EXPECT_TRUE(moved.changedSinceScan);
    EXPECT_FALSE(f.renamedFrom("org.example.Gone")) << "the replacement was moved, if only for a moment";
    EXPECT_EQ(testsupport::findOracleSize(f.item), 20u);
}

TEST(TrashSwap, PuttingBackLeavesWhatIsNotTheMovedItem) {
    const auto wall = fundora::protection::ProtectedItems();
    {
        // Found before the rename: never renamed.
        Fixture f;
        MoveOutcome moved = moveToTrash(f.item, identity(f.item), 10, TrashCan::forCurrentHome(), kWhen);
        ASSERT_TRUE(moved.moved) << moved.reason;
        ASSERT_EQ(exchangeEntries(moved.moved->trashedPath, f.stranger), 0);
        f.renamed.clear();
        EXPECT_EQ(putBack(*moved.moved, TrashCan::forCurrentHome(), wall), std::optional<std::string>(kNotTheMovedItem));
        EXPECT_FALSE(f.renamedFrom("org.example.Gone"));
        EXPECT_FALSE(std::filesystem::exists(f.item));
    }
    {
        // Swapped in at the rename: moved straight back to the Trash.
        Fixture f;
        MoveOutcome moved = moveToTrash(f.item, identity(f.item), 10, TrashCan::forCurrentHome(), kWhen);
        ASSERT_TRUE(moved.moved) << moved.reason;
        bool swapped = false;
        ArmedAction swap{"org.example.Gone", [&] { swapped = exchangeEntries(moved.moved->trashedPath, f.stranger) == 0; }};
        armed = &swap;
        EXPECT_EQ(putBack(*moved.moved, TrashCan::forCurrentHome(), wall), std::optional<std::string>(kNotTheMovedItem));
        ASSERT_TRUE(swapped) << "the item was never renamed";
        EXPECT_FALSE(std::filesystem::exists(f.item));
        EXPECT_EQ(testsupport::findOracleSize(moved.moved->trashedPath), 20u);  // the stranger, back in the Trash
        EXPECT_EQ(identity(f.stranger), moved.moved->identity);
        EXPECT_TRUE(std::filesystem::exists(moved.moved->infoPath));
    }
}
