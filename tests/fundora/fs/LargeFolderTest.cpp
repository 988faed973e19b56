// Folders with more entries than kLargeFolderEntries: read whole, statted in the order
// of their inode numbers, in ranges handed between threads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <set>
#include <stop_token>
#include <string>
#include <vector>

#include "fundora/fs/SizingPool.h"
#include "fundora/fs/TreeWalk.h"
#include "support/MacVolume.h"

using testsupport::findOracleSize;
using testsupport::MacVolume;

namespace {

// Records each visit with the entry's inode and keeps the batches it is given. With
// `shareWhileListing` false it asks for work only once it visits again after the folder
// turned large: the listing is over by then.
class RangeRecorder final : public fundora::fs::WalkVisitor {
public:
    explicit RangeRecorder(bool shareWhileListing = true) : shareWhileListing_(shareWhileListing) {}
    void entry(const fundora::fs::WalkContext&, int dirfd, const char* name, unsigned char) override {
        struct stat st {};
        EXPECT_EQ(::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW), 0) << name;
        seen.emplace_back(name, st.st_ino);
    }
    bool wantsToShare() override { return shareWhileListing_ || seen.size() > seenWhenLarge; }
    void share(const fundora::fs::WalkContext&, fundora::fs::FolderBatch batch) override {
        seenAtShare.push_back(seen.size());
        batches.push_back(std::move(batch));
    }
    void readingLargeFolder(const fundora::fs::WalkContext&) override {
        ++largeFolders;
        seenWhenLarge = seen.size();
    }

    std::vector<std::pair<std::string, ino_t>> seen;
    std::vector<std::size_t> seenAtShare;
    std::vector<fundora::fs::FolderBatch> batches;
    std::size_t seenWhenLarge = 0;
    int largeFolders = 0;

private:
    bool shareWhileListing_;
};

bool ascending(const std::vector<std::pair<std::string, ino_t>>& visits) {
    for (std::size_t i = 1; i < visits.size(); ++i)
        if (visits[i - 1].second > visits[i].second) return false;
    return true;
}

}  // namespace

// Past its first entries, a large folder is statted lowest inode first: each directory
// read handed over while it is listed, sorted; what nobody took, sorted whole and split
// into disjoint ranges of inodes, again as the walks of those ranges are asked for work.
TEST(LargeFolder, IsStattedInInodeOrderInBatchesHandedOver) {
    MacVolume v;
    std::vector<std::string> files;
    for (int i = 0; i < 12000; ++i) files.push_back(std::string(30, 'n') + std::to_string(i));
    for (const auto& f : files) v.file("/big/" + f);
    v.file("/big/sub/inner");
    files.push_back("inner");
    std::sort(files.begin(), files.end());

    for (const bool whileListing : {false, true}) {
        SCOPED_TRACE(whileListing ? "threads idle while it is listed" : "threads idle once it is listed");
        RangeRecorder giver(whileListing);
        ASSERT_TRUE(fundora::fs::walkTree(fundora::fs::openFolderAt(AT_FDCWD, v.host("/big").c_str()), giver));
        EXPECT_EQ(giver.largeFolders, 1);
        ASSERT_FALSE(giver.batches.empty());
        // The first entries are visited as they are read; the rest once all are listed.
        const std::size_t firstRead = fundora::fs::kLargeFolderEntries - 1;
        EXPECT_EQ(giver.seenWhenLarge, firstRead);
        EXPECT_GE(giver.seenAtShare.front(), firstRead) << "a small folder is never split";

        // Every batch walked, and every batch it splits off in turn: one run of visits each.
        std::vector<std::vector<std::pair<std::string, ino_t>>> runs;
        runs.emplace_back(giver.seen.begin() + static_cast<long>(firstRead), giver.seen.end());
        ASSERT_EQ(runs.front().back().first, "inner");  // walked after the folder's own entries
        runs.front().pop_back();
        std::vector<std::pair<std::string, ino_t>> all = giver.seen;
        std::vector<fundora::fs::FolderBatch> pending = std::move(giver.batches);
        while (!pending.empty()) {
            fundora::fs::FolderBatch batch = std::move(pending.back());
            pending.pop_back();
            EXPECT_TRUE(batch.entries);
            RangeRecorder taker(whileListing);
            ASSERT_TRUE(fundora::fs::walkBatch(std::move(batch), taker));
            runs.push_back(taker.seen);
            all.insert(all.end(), taker.seen.begin(), taker.seen.end());
            for (auto& more : taker.batches) pending.push_back(std::move(more));
        }
        EXPECT_GT(runs.size(), 2u);
        for (const auto& run : runs) EXPECT_TRUE(ascending(run));

        if (!whileListing) {
            // Split ranges: each thread sweeps its own, none too small to be worth it.
            std::vector<std::pair<ino_t, ino_t>> ranges;
            for (const auto& run : runs) {
                EXPECT_GE(run.size(), fundora::fs::kSplitEntriesAtLeast);
                ranges.emplace_back(run.front().second, run.back().second);
            }
            std::sort(ranges.begin(), ranges.end());
            for (std::size_t i = 1; i < ranges.size(); ++i) EXPECT_LT(ranges[i - 1].second, ranges[i].first);
        }

        // Every entry exactly once, the subfolder's included (it stayed with the walk).
        std::vector<std::string> names;
        for (const auto& [name, inode] : all) names.push_back(name);
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, files);
    }
}

// The sizes of large folders are find's sum whatever the entries and the thread count.
TEST(LargeFolder, SumsExactlyWithEveryKindOfEntryAndThreadCount) {
    struct Case {
        const char* name;
        std::function<void(MacVolume&)> build;  // adds to a folder /big of 6,000 files
    };
    const std::vector<Case> cases = {
        {"hard links, each name counted as find counts it",
         [](MacVolume& v) {
             for (int i = 0; i < 300; ++i)
                 ASSERT_EQ(::link(v.host("/big/f" + std::to_string(i * 7)).c_str(),
                                  v.host("/big/hard" + std::to_string(i)).c_str()),
                           0);
         }},
        {"links, a FIFO and files nobody may read",
         [](MacVolume& v) {
             for (int i = 0; i < 200; ++i) v.link("/big/l" + std::to_string(i), std::string(static_cast<size_t>(i % 40 + 1), 't'));
             ASSERT_EQ(::mkfifo(v.host("/big/fifo").c_str(), 0644), 0);
             for (int i = 0; i < 200; ++i) ::chmod(v.host("/big/f" + std::to_string(i)).c_str(), 0);
         }},
        {"a subfolder nobody may read",
         [](MacVolume& v) {
             for (int i = 0; i < 50; ++i) v.file("/big/closed/g" + std::to_string(i), "inside");
             ::chmod(v.host("/big/closed").c_str(), 0);
         }},
        {"many directory reads past the threshold",
         [](MacVolume& v) {
             for (int i = 0; i < 5000; ++i) v.file("/big/" + std::string(60, 'x') + std::to_string(i), std::string(static_cast<size_t>(i % 29), 'y'));
         }},
    };
    for (const Case& c : cases) {
        MacVolume v;
        for (int i = 0; i < 6000; ++i) v.file("/big/f" + std::to_string(i), std::string(static_cast<size_t>(i % 53), 'f'));
        c.build(v);
        const std::vector<std::string> items = {v.host("/big"), v.host("/big/f1")};
        const std::uint64_t oracle = findOracleSize(items.front());
        for (fundora::fs::PoolSettings settings :
             {fundora::fs::PoolSettings{1, 1}, fundora::fs::PoolSettings{2, 2}, fundora::fs::PoolSettings{4, 4},
              fundora::fs::PoolSettings{2, 8, true}}) {
            const auto stats = fundora::fs::measureInPool(items, settings, {});
            ASSERT_EQ(stats.size(), 2u);
            EXPECT_EQ(stats[0].size, oracle) << c.name << ", threads " << settings.threads << "-" << settings.maxThreads;
            EXPECT_EQ(stats[1].size, 1u) << "a range of one item landed on another: " << c.name;
        }
        ::chmod(v.host("/big/closed").c_str(), 0755);  // so that the volume can be removed
    }
}

namespace {
// Sums sizes as the pool does; once the folder turns out large, deletes every other
// file it has not visited yet, as another program might between listing and stat.
class VanishingVisitor final : public fundora::fs::WalkVisitor {
public:
    VanishingVisitor(std::string folder, int files) : folder_(std::move(folder)), files_(files) {}
    void entry(const fundora::fs::WalkContext&, int dirfd, const char* name, unsigned char) override {
        visited.insert(name);
        struct stat st {};
        if (::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) == 0) size += static_cast<std::uint64_t>(st.st_size);
        else ++vanished;
    }
    void readingLargeFolder(const fundora::fs::WalkContext&) override {
        for (int i = 1; i < files_; i += 2) {
            const std::string name = "f" + std::to_string(i);
            if (!visited.count(name)) ::unlink((folder_ + "/" + name).c_str());
        }
    }
    void failed(const fundora::fs::WalkContext&, const std::string& path, int) override { failures.push_back(path); }

    std::set<std::string> visited;
    std::uint64_t size = 0;
    int vanished = 0;
    std::vector<std::string> failures;

private:
    std::string folder_;
    int files_;
};
}  // namespace

TEST(LargeFolder, AFileVanishingBetweenListingAndStatCountsNothingAndTheWalkGoesOn) {
    MacVolume v;
    const int files = 9000;
    for (int i = 0; i < files; ++i) v.file("/big/f" + std::to_string(i), std::string(static_cast<size_t>(i % 31), 'v'));
    VanishingVisitor visitor(v.host("/big"), files);
    ASSERT_TRUE(fundora::fs::walkTree(fundora::fs::openFolderAt(AT_FDCWD, v.host("/big").c_str()), visitor));
    EXPECT_TRUE(visitor.failures.empty());
    EXPECT_GT(visitor.vanished, 0) << "no file vanished after it was listed: the case was not exercised";
    EXPECT_EQ(visitor.size, findOracleSize(v.host("/big")));
    std::uint64_t pool = fundora::fs::measureInPool({v.host("/big")}, {2, 2}, {}).front().size;
    EXPECT_EQ(pool, visitor.size);
}

namespace {
// Asks for a stop at its `limit`-th entry, and counts what it sees after.
class StopAt final : public fundora::fs::WalkVisitor {
public:
    StopAt(std::stop_source& source, std::size_t limit) : source_(source), limit_(limit) {}
    void entry(const fundora::fs::WalkContext&, int, const char*, unsigned char) override {
        if (++seen == limit_) source_.request_stop();
    }
    std::size_t seen = 0;

private:
    std::stop_source& source_;
    std::size_t limit_;
};
}  // namespace

// A stop ends the walk at the end of the directory read whose entries are visited as
// read, and within a few dozen stats once the rest is visited in inode order.
TEST(LargeFolder, AStopEndsTheVisitInInodeOrderWithinAFewEntries) {
    MacVolume v;
    for (int i = 0; i < 9000; ++i) v.file("/big/f" + std::to_string(i));
    struct Case {
        std::size_t stopAt, seenAtMost;
    };
    for (const Case c : {Case{100, fundora::fs::kLargeFolderEntries}, Case{fundora::fs::kLargeFolderEntries + 1000, fundora::fs::kLargeFolderEntries + 1064}}) {
        std::stop_source source;
        StopAt visitor(source, c.stopAt);
        fundora::fs::WalkOptions options;
        options.stop = source.get_token();
        EXPECT_FALSE(fundora::fs::walkTree(fundora::fs::openFolderAt(AT_FDCWD, v.host("/big").c_str()), visitor, options));
        EXPECT_LE(visitor.seen, c.seenAtMost) << "stopped at " << c.stopAt;
    }
}
