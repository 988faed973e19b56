#include <gtest/gtest.h>

#include "fundora/Path.h"
#include "fundora/fs/FolderSize.h"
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
