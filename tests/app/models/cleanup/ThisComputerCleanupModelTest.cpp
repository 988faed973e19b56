// The cleanup place on this computer: the window's model shows this computer's
// categories (not the Mac ones), "select all" leaves the cautioned caches, and
// cleaning deletes exactly what was ticked.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/models/cleanup/CleanupModel.h"
#include "support/FindingsFixture.h"
#include "support/LinuxHome.h"

using relikto::CleanupModel;
using testsupport::rowNamed;
using testsupport::searched;

namespace {

bool exists(const std::string& hostPath) {
    struct stat st {};
    return ::lstat(hostPath.c_str(), &st) == 0;
}

}  // namespace

TEST(ThisComputerCleanupModel, ShowsThisComputersCategoriesAndCleansWhatSelectAllTicks) {
    testsupport::LinuxHome h;
    const auto thumb = h.thumbnail("large", 9, 90);
    const auto lookalike = h.at(".cache/thumbnails/large/readme.txt");
    testsupport::writeFile(lookalike, "left alone");
    const auto trashed = h.trashed("old.txt", 30, "2026-12-01T10:00:00");
    h.app(h.systemDir(), "org.example.Music");
    const auto music = h.appData("org.example.Music") + "/cache/song.ogg";
    testsupport::writeFile(music, std::string(900, 'm'));
    auto guard = h.install();

    CleanupModel model;
    ASSERT_TRUE(searched(model, [&] { model.startSearch(); }));
    QStringList names;
    for (const auto& section : model.rows()->sections()) names << section.name;
    EXPECT_EQ(names, (QStringList{"Thumbnails", "Flatpak Application Caches", "Trash"}));

    model.setAllSelected(true);
    EXPECT_FALSE(model.rows()->sections()[1].findings[0].selected);  // cautioned: ticked only by itself
    EXPECT_EQ(model.cautionedLeftUntickedText(), "1 with a caution left unticked");
    model.toggleRow(rowNamed(model, "Flatpak Application Caches", "org.example.Music"));
    EXPECT_EQ(model.cautionedLeftUntickedText(), "");
    model.toggleRow(rowNamed(model, "Flatpak Application Caches", "org.example.Music"));
    ASSERT_TRUE(searched(model, [&] { model.startCleaning(); }));
    EXPECT_EQ(model.failures()->count(), 0);
    EXPECT_FALSE(exists(thumb));
    EXPECT_FALSE(exists(trashed));
    EXPECT_TRUE(exists(lookalike));
    EXPECT_TRUE(exists(music));
    EXPECT_EQ(rowNamed(model, "Thumbnails"), -1);
    EXPECT_GE(rowNamed(model, "Flatpak Application Caches", "org.example.Music"), 0);
    EXPECT_EQ(model.cautionedLeftUntickedText(), "") << "said until the next search";
}

// A finding's caution is on its row; a category whose search passed a profile over says
// so on its header row, even when that was all it found.
TEST(ThisComputerCleanupModel, RowsSayTheirCautionsAndWhatTheSearchSkipped) {
    testsupport::LinuxHome h;
    h.firefoxCache("cd.running", "cache2", 50);
    h.firefoxLock("cd.running", ::getpid());
    h.app(h.systemDir(), "org.example.Music");
    testsupport::writeFile(h.appData("org.example.Music") + "/cache/song.ogg", std::string(900, 'm'));
    auto guard = h.install();

    CleanupModel model;
    ASSERT_TRUE(searched(model, [&] { model.startSearch(); }));
    auto* rows = model.rows();
    auto role = [&](int row, int r) { return rows->data(rows->index(row), r).toString(); };

    const int browsers = rowNamed(model, "Browser Caches");
    ASSERT_GE(browsers, 0);
    EXPECT_EQ(role(browsers, relikto::FindingListModel::SkippedTextRole),
              "Skipped: Firefox: profile cd.running is in use by a running browser (process " +
                  QString::number(::getpid()) + ")");
    EXPECT_EQ(rows->data(rows->index(browsers), relikto::FindingListModel::ItemCountRole).toInt(), 0);
    model.toggleRow(browsers);  // nothing to tick there
    EXPECT_FALSE(model.hasSelection());

    const int music = rowNamed(model, "Flatpak Application Caches", "org.example.Music");
    ASSERT_GE(music, 0);
    EXPECT_EQ(role(music, relikto::FindingListModel::CautionRole),
              "May hold offline content such as downloaded music");
    EXPECT_EQ(role(music, relikto::FindingListModel::CountTextRole), "1 path");  // a group of one path
    EXPECT_EQ(role(rowNamed(model, "Flatpak Application Caches"), relikto::FindingListModel::SkippedTextRole), "");
}
