// The privacy place on this computer: the window's model shows this computer's traces
// (not the Mac ones) and cleaning the recent-files list empties it in place.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "app/models/privacy/PrivacyModel.h"
#include "purgora/linux/RecentlyUsedProtector.h"
#include "support/EmptyXbel.h"
#include "support/FindingsFixture.h"
#include "support/LinuxHome.h"

using relikto::PrivacyModel;
using testsupport::rowNamed;
using testsupport::searched;

TEST(ThisComputerPrivacyModel, ShowsThisComputersTracesAndEmptiesTheRecentFilesListInPlace) {
    testsupport::LinuxHome h;
    // The list starts with one bookmark so that emptying it can be seen.
    const std::string list = h.at(".local/share/recently-used.xbel");
    testsupport::writeFile(list, "<xbel version=\"1.0\">\n<bookmark href=\"file:///a\"></bookmark>\n</xbel>\n");
    // A thumbnail whose source file does not exist, which lands in "Thumbnails of Deleted Files".
    const auto stale = h.thumbnailOf("normal", 1, "file://" + h.at("gone.txt"));
    auto guard = h.install();

    PrivacyModel model;
    ASSERT_TRUE(searched(model, [&] { model.startSearch(); }));
    QStringList names;
    for (const auto& section : model.rows()->sections()) names << section.name;
    // Exactly these two sections appear, with none of the Mac categories.
    EXPECT_EQ(names, (QStringList{"Recently Used Files", "Thumbnails of Deleted Files"}));

    model.toggleRow(rowNamed(model, "Recently Used Files"));
    ASSERT_TRUE(searched(model, [&] { model.startCleaning(); }));
    EXPECT_EQ(model.failures()->count(), 0);
    std::ifstream in(list);
    const std::string emptied(std::istreambuf_iterator<char>(in), {});
    // The file is still there, rewritten with the protector's empty document rather than removed.
    EXPECT_EQ(emptied, purgora::desktop::RecentlyUsedProtector::emptyDocument());
    EXPECT_TRUE(testsupport::isEmptyXbel(emptied)) << emptied;
    struct stat st {};
    // The thumbnail stays because only the recent-files row was ticked.
    EXPECT_EQ(::lstat(stale.c_str(), &st), 0);  // not ticked
    EXPECT_EQ(rowNamed(model, "Recently Used Files"), -1);
}
