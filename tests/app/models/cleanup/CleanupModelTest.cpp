// The cleanup place's model on the real engine and the twenty categories, on the shared
// cleanup volume: what it shows (the same as relikto-cli), ticks, deletion, failures.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "app/models/cleanup/CleanupModel.h"
#include "fundora/IO.h"
#include "fundora/text/Strings.h"
#include "purgora/engine/DiskCleaner.h"
#include "support/CleanupFolders.h"
#include "support/FindingsFixture.h"

using relikto::CleanupModel;
using relikto::FindingListModel;
using testsupport::rowNamed;
using testsupport::searched;

namespace {

// Uses lstat, so a symlink counts as present even when its target is gone; the test then asks only
// whether the entry itself was deleted.
bool exists(const std::string& hostPath) {
    struct stat st {};
    return ::lstat(hostPath.c_str(), &st) == 0;
}

// Builds the expected selection line with the same formatting the model uses: the app table's
// SELECTED_FILES template, filled with the count and the size string. The tests compare
// selectionInfo() against this text, so wording and size rounding cannot drift apart.
QString summary(long count, std::uint64_t bytes) {
    return QString::fromStdString(fundora::platform::format(
        fundora::platform::L(fundora::platform::StringTable::app, "SELECTED_FILES"),
        {std::int64_t{count}, fundora::IO::sizeString(bytes)}));
}

// Each test gets a fresh FindingsVolume; SetUp writes the cleanup volume before any test body
// constructs its CleanupModel.
class CleanupModelTest : public testing::Test {
protected:
    testsupport::FindingsVolume v;
    void SetUp() override { testsupport::writeCleanupVolume(v.volume); }

    // The model's rows() is one flat list that mixes category headers and findings; this reads one
    // role of one flat row.
    QVariant role(const CleanupModel& m, int row, int r) const { return m.rows()->data(m.rows()->index(row), r); }
};

}  // namespace

// Sections are compared with the CLI's JSON index by index, so the model must keep the engine's
// category and item order, not re-sort.
TEST_F(CleanupModelTest, ShowsWhatTheCliFindsInTheEnginesOrder) {
    if (!testsupport::FindingsVolume::cliBuilt()) GTEST_SKIP() << "relikto-cli is not built in this configuration";
    CleanupModel model;
    EXPECT_FALSE(model.hasSearched());
    ASSERT_TRUE(searched(model, [&] { model.searchIfNeeded(); }));
    EXPECT_TRUE(model.hasSearched());

    const nlohmann::json cli = v.cliJson("categories");
    ASSERT_FALSE(cli.is_null());
    const auto& sections = model.rows()->sections();
    ASSERT_EQ(sections.size(), cli["categories"].size());
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const auto& c = cli["categories"][s];
        const auto& section = sections[s];
        SCOPED_TRACE(section.name.toStdString());
        EXPECT_EQ(section.name.toStdString(), c["name"]);
        EXPECT_EQ(section.description.toStdString(), c["description"]);
        EXPECT_EQ(section.findings.size(), c["itemCount"].get<std::size_t>());
        EXPECT_EQ(section.total, c["totalSize"].get<std::uint64_t>());
        EXPECT_FALSE(section.symbol.isEmpty());
        // rowOf(s) gives the flat row of section s's header; that row carries IsCategoryRole and
        // the same itemCount the CLI reports.
        const int header = model.rows()->rowOf(static_cast<int>(s));
        EXPECT_TRUE(role(model, header, FindingListModel::IsCategoryRole).toBool());
        EXPECT_EQ(role(model, header, FindingListModel::ItemCountRole).toInt(), c["itemCount"].get<int>());
        for (std::size_t i = 0; i < section.findings.size(); ++i) {
            const auto& f = section.findings[i];
            const auto& item = c["items"][i];
            EXPECT_EQ(f.name.toStdString(), item["name"]);
            EXPECT_EQ(f.size, item["size"].get<std::uint64_t>());
            if (item["path"].is_null()) {
                // A group: no path of its own, and how many it holds.
                EXPECT_TRUE(f.path.isEmpty());
                EXPECT_EQ(f.groupCount, static_cast<int>(item["suburls"].size()));
            } else {
                // The path on the Mac volume, of the entry the CLI names on the host.
                EXPECT_EQ(v.volume.host(f.path.toStdString()), item["path"]);
                // f.path is the path as it is on the Mac volume, and hostPath is where that entry
                // sits on this machine; the CLI reports the host form.
                EXPECT_EQ(f.entries.front().hostPath, item["path"]);
            }
        }
    }
    // The place's total counts each path once; the categories' totals may overlap.
    std::uint64_t sum = 0;
    for (const auto& s : sections) sum += s.total;
    // totalSize counts a path nested in another category's folder once, so it can be below the
    // plain sum of section totals but never above it.
    EXPECT_LE(model.totalSize(), sum);
    EXPECT_GT(model.totalSize(), 0u);
}

TEST_F(CleanupModelTest, TicksOfACategoryAnItemAndAGroupDecideWhatIsDeleted) {
    CleanupModel model;
    ASSERT_TRUE(searched(model, [&] { model.startSearch(); }));
    EXPECT_EQ(model.selectionInfo(), summary(0, 0));
    EXPECT_FALSE(model.hasSelection());

    // A whole category (tri-state on its header), an item of another, a group of a third.
    const int music = rowNamed(model, "Music Cache");
    ASSERT_GE(music, 0);
    model.toggleRow(music);
    EXPECT_EQ(role(model, music, FindingListModel::CheckStateRole).toInt(), Qt::Checked);
    const int tv = rowNamed(model, "TV Cache");
    ASSERT_GE(tv, 0);
    // With the category unfolded, its first finding is the row directly after its header.
    const int tvItem = tv + 1;
    model.toggleRow(tvItem);
    const int xcode = rowNamed(model, "Xcode");
    ASSERT_GE(xcode, 0);
    int group = -1;
    // Walks down from the Xcode header to the first row that has a group count, and stops there;
    // if none is found, group stays -1 and the assert fails.
    for (int r = xcode + 1; r < model.rows()->count() && group < 0; ++r)
        if (role(model, r, FindingListModel::GroupCountRole).toInt() > 0) group = r;
    ASSERT_GE(group, 0);
    model.toggleRow(group);
    EXPECT_EQ(role(model, xcode, FindingListModel::CheckStateRole).toInt(),
              model.rows()->sections().back().findings.size() == 1 ? Qt::Checked : Qt::PartiallyChecked);
    EXPECT_TRUE(model.hasSelection());

    // What will go, by the engine's own flags, before deleting.
    std::vector<std::string> chosen;
    std::uint64_t bytes = 0;
    long count = 0;
    // Reads the engine's own selected flags, not the rows, and collects every path and suburl
    // before deleting; after the clean, only the rescanned items remain to look at.
    for (const auto& category : model.engine()->categories())
        for (const auto& item : category->result()->items) {
            if (!item->selected) continue;
            ++count;
            bytes += item->size();
            if (item->url) chosen.push_back(item->url->url.path);
            for (const auto& sub : item->suburls) chosen.push_back(sub->url.path);
        }
    // Three items from the whole Music Cache category, plus one TV item and one Xcode group, give
    // five.
    ASSERT_EQ(count, 3 + 1 + 1);
    EXPECT_EQ(model.selectionInfo(), summary(count, bytes));  // nothing nested among these
    // A cache path that no ticked item covers; it must survive the clean.
    const std::string kept = v.volume.hostHome("Library/Caches/com.spotify.installer");
    ASSERT_TRUE(exists(kept));

    QSignalSpy cleaned(&model, &CleanupModel::cleaningFinished);
    ASSERT_TRUE(searched(model, [&] { model.startCleaning(); }));
    EXPECT_EQ(cleaned.count(), 1);
    EXPECT_EQ(model.failures()->count(), 0);
    for (const auto& path : chosen) EXPECT_FALSE(exists(path)) << path;
    EXPECT_TRUE(exists(kept));
    // After cleaning, the rows come from a fresh search, so a category that had everything deleted
    // no longer has a header.
    EXPECT_EQ(rowNamed(model, "Music Cache"), -1);  // found nothing any more
    EXPECT_EQ(rowNamed(model, "TV Cache"), -1);
    EXPECT_FALSE(model.hasSelection());
}

TEST_F(CleanupModelTest, OverlappingCategoriesCountEachPathOnceInTheSummary) {
    CleanupModel model;
    ASSERT_TRUE(searched(model, [&] { model.startSearch(); }));
    // User Caches lists the cache folders that the browsers list inside: ticking both
    // counts those bytes once.
    const int caches = rowNamed(model, "User Caches");
    ASSERT_GE(caches, 0);
    model.toggleRow(caches);
    const QString alone = model.selectionInfo();
    const int chrome = rowNamed(model, "Google Chrome");
    ASSERT_GE(chrome, 0);
    model.toggleRow(chrome);
    long chromeCount = 0;
    std::uint64_t usersTotal = 0;
    long usersCount = 0;
    for (const auto& s : model.rows()->sections())
        if (s.name == "User Caches") {
            usersTotal = s.total;
            usersCount = static_cast<long>(s.findings.size());
        } else if (s.name == "Google Chrome") {
            chromeCount = static_cast<long>(s.findings.size());
        }
    EXPECT_EQ(alone.toStdString(), summary(usersCount, usersTotal).toStdString());
    // The count grows by Chrome's findings, but the bytes stay at User Caches' total, because
    // every Chrome path lies inside a folder User Caches already lists.
    EXPECT_EQ(model.selectionInfo().toStdString(), summary(usersCount + chromeCount, usersTotal).toStdString());
    EXPECT_GT(chromeCount, 0);
}

TEST_F(CleanupModelTest, WhatCouldNotBeDeletedIsShownWithItsReason) {
    CleanupModel model;
    ASSERT_TRUE(searched(model, [&] { model.startSearch(); }));
    const int trash = rowNamed(model, "Trash");
    ASSERT_GE(trash, 0);
    model.toggleRow(trash);
    // Replaced after the scan: the engine leaves it and says why.
    const std::string old = v.volume.hostHome(".Trash/old.txt");
    // Deleting and rewriting gives a different file at the same path, so it no longer matches what
    // the scan saw, and the engine leaves it with a reason.
    ASSERT_EQ(std::remove(old.c_str()), 0);
    testsupport::writeFile(old, "new contents");

    ASSERT_TRUE(searched(model, [&] { model.startCleaning(); }));
    ASSERT_EQ(model.failures()->count(), 1);
    const auto& failure = model.failures()->rows().front();
    // The failure names the path on the Mac volume, as the rows do, not the host path that is
    // checked below.
    EXPECT_EQ(failure.path.toStdString(), v.volume.home() + "/.Trash/old.txt");  // on the Mac volume
    EXPECT_FALSE(failure.reason.isEmpty());
    EXPECT_TRUE(exists(old));
    EXPECT_GE(rowNamed(model, "Trash"), 0);  // the rescan still shows it
    // The rescan after the clean does not clear the failures list; only dismissFailures does.
    EXPECT_EQ(model.failures()->count(), 1);  // until dismissed
    model.dismissFailures();
    EXPECT_EQ(model.failures()->count(), 0);
}

TEST_F(CleanupModelTest, TicksWaitWhileTheEngineRuns) {
    CleanupModel model;
    ASSERT_TRUE(searched(model, [&] { model.startSearch(); }));
    const int row = rowNamed(model, "Trash");
    ASSERT_GE(row, 0);
    // A second search starts at once; while it runs, the worker owns the items, so toggleRow and
    // setAllSelected must leave every selected flag false.
    model.startSearch();
    ASSERT_TRUE(model.engine()->isRunning());
    model.toggleRow(row);
    model.setAllSelected(true);
    for (const auto& s : model.rows()->sections())
        for (const auto& f : s.findings) EXPECT_FALSE(f.selected);
    // Waits for the engine to stop, so the model is not destroyed while the worker still holds its
    // items.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !model.engine()->isRunning(); }));
}
