#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numeric>
#include <stop_token>

#include "fundora/Path.h"
#include "fundora/fs/FolderSize.h"
#include "fundora/fs/SizingPool.h"
#include "fundora/fs/TreeWalk.h"
#include "fundora/platform/UsableCpus.h"
#include "support/ChildProcess.h"
#include "support/MacVolume.h"

using fundora::fs::folderSize;
using testsupport::findOracleSize;
using testsupport::MacVolume;

TEST(FolderSize, MatchesTheFindOracleOnAnAwkwardTree) {
    MacVolume v;
    v.file("/canary/big", std::string(100000, 'c'));
    v.file("/t/a", "12345");
    v.file("/t/.hidden", "123");
    v.file("/t/Pkg.app/Contents/.secret", "1234567");
    v.folder("/t/empty/empty2");
    v.file("/t/-leading-dash", "12");
    v.file("/t/new\nline", "1");
    v.file("/t/" + std::string(255, 'n'), "1234");
    v.file("/t/bad\xff\xfename", "123456");
    v.link("/t/link-to-canary", v.host("/canary"));
    v.link("/t/sub/link-to-big", v.host("/canary/big"));

    const std::string t = v.host("/t");
    const auto oracle = findOracleSize(t);
    EXPECT_LT(oracle, 1000u) << "links must count their own size, not their target's";
    EXPECT_EQ(folderSize(t), oracle);
    EXPECT_EQ(folderSize(t, 1), oracle);
    EXPECT_EQ(fundora::Path::directorySize(fundora::Url(t)), oracle);
}

TEST(FolderSize, ParallelWalkOfAWideDeepTreeEqualsTheOracle) {
    MacVolume v;
    // Enough folders that helper threads join and take over subfolders.
    for (int a = 0; a < 12; ++a)
        for (int b = 0; b < 12; ++b)
            for (int c = 0; c < 3; ++c)
                v.file("/t/" + std::to_string(a) + "/" + std::to_string(b) + "/" + std::to_string(c),
                       std::string(static_cast<size_t>(a * 7 + b * 3 + c), 'x'));
    const std::string t = v.host("/t");
    const auto oracle = findOracleSize(t);
    ASSERT_GT(oracle, 0u);
    for (unsigned threads : {1u, 2u, 4u, 8u}) EXPECT_EQ(folderSize(t, threads), oracle) << threads;
}

TEST(FolderSize, NeutralResultsForNonFolders) {
    MacVolume v;
    std::string f = v.file("/file", "abc");
    std::string empty = v.folder("/empty/a/b/c");
    EXPECT_EQ(folderSize(v.host("/missing")), 0u);
    EXPECT_EQ(folderSize(f), 0u);
    v.file("/full/data", std::string(100, 'x'));
    EXPECT_EQ(folderSize(v.link("/l", v.host("/full"))), 0u);  // a link is not walked, however full its target
    EXPECT_EQ(folderSize(v.host("/empty")), 0u);
}

namespace {
void setModified(const std::string& hostPath, std::int64_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, hostPath.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << hostPath;
}
}  // namespace

TEST(FolderSize, ItemStatsTakeTheNewestTimeFromAnyDepthInTheSameWalk) {
    MacVolume v;
    // Each item has its newest time in a different place: a deep file, a folder's own
    // time (a file deleted from it), a link's own time, the item itself.
    v.file("/deepfile/a/b/c/new", "12345");
    v.file("/deepfile/old", "1");
    v.file("/folderTime/a/b/file", "12");
    v.link("/linkTime/link", "/nowhere");
    v.file("/plain", "abc");
    for (const char* p : {"/deepfile/a/b/c", "/deepfile/a/b", "/deepfile/a", "/deepfile", "/deepfile/old",
                          "/folderTime", "/folderTime/a", "/folderTime/a/b/file", "/linkTime"})
        setModified(v.host(p), 1000);
    setModified(v.host("/deepfile/a/b/c/new"), 5000);
    setModified(v.host("/folderTime/a/b"), 6000);
    setModified(v.host("/linkTime/link"), 7000);
    setModified(v.host("/plain"), 8000);

    const std::vector<fundora::Url> urls = {fundora::Url(v.host("/deepfile")), fundora::Url(v.host("/folderTime")),
                                            fundora::Url(v.host("/linkTime")), fundora::Url(v.host("/plain")),
                                            fundora::Url(v.host("/missing"))};
    const auto stats = fundora::Path::itemStats(urls);
    ASSERT_EQ(stats.size(), urls.size());
    const std::pair<std::uint64_t, std::int64_t> expected[] = {
        {6, 5000}, {2, 6000}, {std::string("/nowhere").size(), 7000}, {3, 8000}, {0, 0}};
    for (std::size_t i = 0; i < urls.size(); ++i) {
        EXPECT_EQ(stats[i].size, expected[i].first) << urls[i].path;
        EXPECT_EQ(stats[i].newestModification, expected[i].second) << urls[i].path;
        // The measurement says which object it measured: what a deletion later checks.
        EXPECT_EQ(stats[i].identity, fundora::Path::identity(urls[i])) << urls[i].path;
    }
    EXPECT_FALSE(stats.back().identity.known());
    EXPECT_EQ(fundora::Path::itemSizes(urls), (std::vector<std::uint64_t>{6, 2, 8, 3, 0}));
}

TEST(FolderSize, ARequestedStopEndsWalksAndListingsEarly) {
    MacVolume v;
    for (int a = 0; a < 20; ++a) v.file("/t/" + std::to_string(a) + "/f", "1234");
    const fundora::Url t(v.host("/t"), true);
    std::stop_source stopped;
    stopped.request_stop();
    EXPECT_EQ(fundora::Path::directorySize(t), 80u);
    EXPECT_EQ(fundora::Path::directorySize(t, stopped.get_token()), 0u);
    EXPECT_EQ(fundora::Path::files(t).size(), 20u);
    EXPECT_TRUE(fundora::Path::files(t, stopped.get_token()).empty());
    EXPECT_TRUE(fundora::Path::files(t, "f", stopped.get_token()).empty());
    EXPECT_EQ(fundora::Path::itemSizes({t, t}, stopped.get_token()), (std::vector<std::uint64_t>{0, 0}));
}

namespace {
// Asks for a stop once it has seen `limit` entries, and counts what it sees after.
class StoppingVisitor final : public fundora::fs::WalkVisitor {
public:
    StoppingVisitor(std::stop_source& source, int limit) : source_(source), limit_(limit) {}
    void entry(const fundora::fs::WalkContext&, int, const char*, unsigned char) override {
        if (++seen == limit_) source_.request_stop();
    }
    int seen = 0;

private:
    std::stop_source& source_;
    int limit_;
};
}  // namespace

TEST(FolderSize, AWalkStopsWithinTheFolderItIsReading) {
    MacVolume v;
    // One flat folder larger than a directory read, and many folders after it.
    for (int i = 0; i < 3000; ++i) v.file("/t/flat/" + std::string(40, 'n') + std::to_string(i));
    for (int i = 0; i < 50; ++i) v.file("/t/more" + std::to_string(i) + "/f");
    std::stop_source source;
    StoppingVisitor visitor(source, 10);
    fundora::fs::WalkOptions options;
    options.stop = source.get_token();
    EXPECT_FALSE(fundora::fs::walkTree(fundora::fs::openFolderAt(AT_FDCWD, v.host("/t").c_str()), visitor, options));
    // The walk finishes the directory read it is in (a few hundred names), no more.
    EXPECT_LT(visitor.seen, 1000);
}

namespace {
// Gives work away whenever the walk offers it, `wanted` times, and lists what it saw.
class SharingVisitor final : public fundora::fs::WalkVisitor {
public:
    explicit SharingVisitor(std::size_t wanted) : wanted_(wanted) {}
    void entry(const fundora::fs::WalkContext&, int, const char* name, unsigned char) override { seen.push_back(name); }
    bool wantsToShare() override { return batches.size() < wanted_; }
    void share(const fundora::fs::WalkContext&, fundora::fs::FolderBatch batch) override {
        batches.push_back(std::move(batch));
        seenAtShare.push_back(seen.size());
    }
    std::vector<std::string> seen;
    std::vector<std::size_t> seenAtShare;  // entries seen when each batch went
    std::vector<fundora::fs::FolderBatch> batches;

private:
    std::size_t wanted_;
};
}  // namespace

TEST(FolderSize, WalksHandOverHalfOfTheirShallowestFolderListAtOnce) {
    MacVolume v;
    std::vector<std::string> files;
    for (int a = 0; a < 10; ++a)
        for (int b = 0; b < 10; ++b) {
            const std::string name = "f-" + std::to_string(a) + "-" + std::to_string(b);
            v.file("/t/a" + std::to_string(a) + "/b" + std::to_string(b) + "/" + name);
            files.push_back(name);
        }
    SharingVisitor giver(3);
    ASSERT_TRUE(fundora::fs::walkTree(fundora::fs::openFolderAt(AT_FDCWD, v.host("/t").c_str()), giver));
    ASSERT_EQ(giver.batches.size(), 3u);
    // Ten top folders: five go at once; the walk enters one, then gives two of the four
    // left, enters another, and gives one of the two left.
    std::vector<std::string> all = giver.seen;
    const std::size_t expected[] = {5, 2, 1};
    for (std::size_t i = 0; i < 3; ++i) {
        SharingVisitor taker(0);
        ASSERT_TRUE(fundora::fs::walkBatch(std::move(giver.batches[i]), taker));
        EXPECT_EQ(taker.seen.size(), expected[i] * 10) << "batch " << i;
        all.insert(all.end(), taker.seen.begin(), taker.seen.end());
    }
    EXPECT_EQ(giver.seen.size(), 20u);  // the two top folders the walk kept
    std::sort(all.begin(), all.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(all, files);  // every file exactly once
}

TEST(FolderSize, OnePoolMeasuresEveryItemOfAScanApart) {
    MacVolume v;
    // One large item whose walk is shared between threads, among small ones: what a
    // helper measures for the large one must not land on another item.
    for (int a = 0; a < 40; ++a)
        for (int b = 0; b < 8; ++b)
            v.file("/big/" + std::to_string(a) + "/" + std::to_string(b) + "/f", std::string(static_cast<size_t>(a + b), 'x'));
    std::vector<std::string> paths = {v.host("/big")};
    for (int i = 0; i < 20; ++i) {
        v.file("/small" + std::to_string(i) + "/inner/f", std::string(static_cast<size_t>(i + 1), 's'));
        paths.push_back(v.host("/small" + std::to_string(i)));
    }
    paths.push_back(v.file("/file", "12345"));
    paths.push_back(v.link("/link", v.host("/big")));
    paths.push_back(v.host("/missing"));
    for (unsigned threads : {1u, 2u, 4u}) {
        fundora::fs::PoolReport report;
        const auto stats = fundora::fs::measureInPool(paths, {threads, threads}, {}, &report);
        ASSERT_EQ(stats.size(), paths.size());
        for (std::size_t i = 0; i + 3 < paths.size(); ++i) EXPECT_EQ(stats[i].size, findOracleSize(paths[i])) << paths[i];
        EXPECT_EQ(stats[paths.size() - 3].size, 5u);
        EXPECT_EQ(stats[paths.size() - 2].size, v.host("/big").size());
        EXPECT_EQ(stats[paths.size() - 1].size, 0u);
        EXPECT_LE(report.threadsStarted, threads - 1);
    }
}

namespace {
// Threads the given user runs now, every process counted (RLIMIT_NPROC counts them).
long threadsOfUser(uid_t uid) {
    long total = 0;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string name = e.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream status(e.path() / "status");
        uid_t real = static_cast<uid_t>(-1);
        long threads = 0;
        for (std::string line; std::getline(status, line);) {
            if (line.rfind("Uid:", 0) == 0) real = static_cast<uid_t>(std::stoul(line.substr(4)));
            if (line.rfind("Threads:", 0) == 0) threads = std::stol(line.substr(8));
        }
        if (real == uid) total += threads;
    }
    return total;
}
}  // namespace

TEST(FolderSize, SizingCarriesOnWithTheThreadsTheSystemAllows) {
    MacVolume v;
    for (int a = 0; a < 30; ++a)
        for (int b = 0; b < 6; ++b) v.file("/t/" + std::to_string(a) + "/" + std::to_string(b) + "/f", std::to_string(a * b));
    const std::string t = v.host("/t");
    const auto oracle = findOracleSize(t);
    // No helper at all, then exactly one more thread than this process has: the second
    // helper is refused after the first started.
    for (int extra : {0, 1}) {
        auto status = testsupport::runUnprivileged(v.root(), [&] {
            const long limit = extra == 0 ? 0 : threadsOfUser(::getuid()) + extra;
            const struct rlimit few = {static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
            if (::setrlimit(RLIMIT_NPROC, &few) != 0) return 10;
            fundora::fs::PoolReport report;
            const auto stats = fundora::fs::measureInPool({t, t}, {4, 8}, {}, &report);
            if (stats.size() != 2 || stats[0].size != oracle || stats[1].size != oracle) return 1;
            if (report.threadsRefused == 0) return 2;
            if (extra == 0 && report.threadsStarted != 0) return 3;
            if (fundora::fs::folderSize(t) != oracle || fundora::fs::folderSize(t, 4) != oracle) return 4;
            return 0;
        });
        ASSERT_TRUE(status.has_value());
        EXPECT_EQ(*status, 0) << "extra " << extra;
    }
}

namespace {
struct Shape {
    const char* name;
    std::function<std::vector<std::string>(MacVolume&)> build;  // the items to measure
    bool chain;
};

std::string chainPath(int depth) {
    std::string path = "/chain";
    for (int d = 0; d < depth; ++d) path += "/c";
    return path;
}
}  // namespace

// Every shape of tree, measured with every thread count: each item's size is the sum of
// its files, whichever thread walked which part. A chain of folders is never handed
// between threads (nothing in it is worth a hand-over), and a scan of many small items
// has its helpers from the start.
TEST(FolderSize, EveryShapeSumsExactlyWithAnyThreadCount) {
    const std::vector<Shape> shapes = {
        {"chain",
         [](MacVolume& v) {
             for (int d = 1; d <= 300; d += 1) v.file(chainPath(d) + "/f", std::string(static_cast<size_t>(d % 7), 'c'));
             return std::vector<std::string>{v.host("/chain")};
         },
         true},
        {"flat",
         [](MacVolume& v) {
             for (int i = 0; i < 9000; ++i) v.file("/flat/" + std::to_string(i), std::string(static_cast<size_t>(i % 13), 'f'));
             v.file("/flat/sub/f", "in a subfolder of a large folder");
             return std::vector<std::string>{v.host("/flat")};
         },
         false},
        {"wide",
         [](MacVolume& v) {
             for (int i = 0; i < 600; ++i)
                 v.file("/wide/" + std::to_string(i) + "/f", std::string(static_cast<size_t>(i % 11), 'w'));
             return std::vector<std::string>{v.host("/wide")};
         },
         false},
        {"many small items",
         [](MacVolume& v) {
             std::vector<std::string> items;
             for (int i = 0; i < 200; ++i) {
                 const std::string item = "/Library/Application Support/app" + std::to_string(i);
                 if (i % 3 == 0) v.file(item, std::string(static_cast<size_t>(i % 17), 'i'));  // a plain file
                 else v.file(item + "/f", std::string(static_cast<size_t>(i % 17), 'i'));
                 items.push_back(v.host(item));
             }
             return items;
         },
         false},
    };
    for (const Shape& shape : shapes) {
        MacVolume v;
        const std::vector<std::string> items = shape.build(v);
        std::vector<std::uint64_t> oracle;
        for (const auto& item : items)
            oracle.push_back(std::filesystem::is_regular_file(item) ? std::filesystem::file_size(item) : findOracleSize(item));
        ASSERT_GT(std::accumulate(oracle.begin(), oracle.end(), std::uint64_t{0}), 0u) << shape.name;
        for (unsigned threads : {1u, 2u, 4u}) {
            fundora::fs::PoolReport report;
            const auto stats = fundora::fs::measureInPool(items, {threads, threads}, {}, &report);
            ASSERT_EQ(stats.size(), items.size());
            for (std::size_t i = 0; i < items.size(); ++i)
                EXPECT_EQ(stats[i].size, oracle[i]) << shape.name << " " << items[i] << " threads " << threads;
            if (shape.chain) {
                EXPECT_EQ(report.batchesShared, 0u) << "a chain went between threads, threads " << threads;
                EXPECT_EQ(report.threadsStarted, 0u) << "no helper has anything to do in a chain";
            }
            if (items.size() > 1) {
                EXPECT_EQ(report.threadsStarted, threads - 1) << shape.name;
            }
        }
        // A pool that grows as it does while the disk keeps its walks waiting: grown
        // threads join, run out of work and end, and every figure still adds up.
        fundora::fs::PoolReport grown;
        const auto grownStats = fundora::fs::measureInPool(items, {2, 6, true}, {}, &grown);
        for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(grownStats[i].size, oracle[i]) << shape.name << " grown";
        EXPECT_LE(grown.threadsStarted, 5u) << shape.name;
        if (shape.chain) {
            EXPECT_EQ(grown.threadsStarted, 0u) << "a chain never grows the pool";
        }
        if (items.size() > 128) {
            EXPECT_GT(grown.threadsStarted, 1u) << "items left, yet no thread was added";
        }
        // The default pool, and the path every finder takes.
        const auto stats = fundora::fs::measureItems(items);
        for (std::size_t i = 0; i < items.size(); ++i) EXPECT_EQ(stats[i].size, oracle[i]) << shape.name;
    }
}

TEST(FolderSize, AWalkGivesAwayOnlyWorkItHasNotStartedAndNeverHandsABatchBack) {
    MacVolume v;
    // Six chains under one folder: no level of a chain has anything worth a hand-over.
    for (const char* top : {"a", "b", "c", "d", "e", "f"}) {
        v.file(std::string("/t/") + top + "/f", "1");
        v.file(std::string("/t/") + top + "/x/y/z/g", "1");
    }
    auto walkAll = [](fundora::fs::FolderBatch batch) {
        SharingVisitor walker(100);
        EXPECT_TRUE(fundora::fs::walkBatch(std::move(batch), walker));
        return walker;
    };
    SharingVisitor giver(100);  // gives away whenever the walk lets it
    ASSERT_TRUE(fundora::fs::walkTree(fundora::fs::openFolderAt(AT_FDCWD, v.host("/t").c_str()), giver));
    // Three of six at once, then one of the two left once a chain is walked; the last
    // folder of a level stays, and nothing inside a chain goes.
    ASSERT_EQ(giver.batches.size(), 2u);
    EXPECT_EQ(giver.seenAtShare, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(giver.seen.size(), 4u);
    // The walk given three folders walks one before it gives any away, and keeps one.
    SharingVisitor taker = walkAll(std::move(giver.batches[0]));
    ASSERT_EQ(taker.batches.size(), 1u);
    EXPECT_EQ(taker.seenAtShare, (std::vector<std::size_t>{1}));
    EXPECT_EQ(taker.seen.size(), 4u);
    // A batch of one folder is walked, never handed on again.
    for (auto* from : {&taker.batches[0], &giver.batches[1]}) {
        SharingVisitor single = walkAll(std::move(*from));
        EXPECT_TRUE(single.batches.empty());
        EXPECT_EQ(single.seen.size(), 2u);
    }
}

// Other processes taking the CPUs are no wait on the disk: a warm scan of many small
// items beside busy processes starts no thread beyond the CPUs it may use. The items are
// in memory (tmpfs), where nothing waits on a disk.
TEST(FolderSize, BusyCpusElsewhereDoNotGrowTheWarmPool) {
    char pattern[] = "/dev/shm/relikto-pool-XXXXXX";
    if (!::mkdtemp(pattern)) GTEST_SKIP() << "no /dev/shm";
    const std::string root = pattern;
    std::vector<std::string> paths;
    for (int i = 0; i < 3000; ++i) {
        paths.push_back(root + "/org.removed.tool" + std::to_string(i));
        testsupport::writeFile(paths.back() + "/f", "x");
    }
    fundora::fs::measureInPool(paths, {}, {});  // warm
    const unsigned usable = fundora::platform::usableCpus();
    std::vector<pid_t> hogs;
    for (unsigned i = 0; i < 2 * usable; ++i) {
        const pid_t pid = ::fork();
        if (pid == 0)
            for (volatile unsigned long spin = 0;; spin = spin + 1) {
            }
        hogs.push_back(pid);
    }
    for (int round = 0; round < 3; ++round) {
        fundora::fs::PoolReport report;
        const auto stats = fundora::fs::measureInPool(paths, {}, {}, &report);
        EXPECT_EQ(stats.front().size, 1u);
        EXPECT_LE(report.threadsStarted, usable - 1) << "round " << round;
    }
    for (pid_t pid : hogs) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    std::filesystem::remove_all(root);
}
