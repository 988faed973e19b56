#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <stop_token>

#include "fundora/Path.h"
#include "fundora/fs/FolderSize.h"
#include "fundora/fs/TreeWalk.h"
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
    EXPECT_EQ(folderSize(v.link("/l", v.host("/empty"))), 0u);  // a link is not walked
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
    }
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
