// relikto-cli categories: listing and cleaning the predefined categories.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/CliRun.h"
#include "support/CleanupFolders.h"
#include "support/MacVolume.h"

using testsupport::CleanupFolder;
using testsupport::MacVolume;

namespace {

// Each test runs relikto-cli on a Mac volume for "ann" filled with the cleanup folders.
class CategoriesCli : public testing::Test {
protected:
    MacVolume v{"ann"};
    void SetUp() override { testsupport::writeCleanupVolume(v); }

    testsupport::CliRun cli(const std::string& args) const {
        // Every command is pointed at this volume and /Users/ann. The root is single-quoted so
        // that spaces in it reach the tool intact.
        return testsupport::cli(args + " --root '" + v.root() + "' --home /Users/ann");
    }
    bool exists(const std::string& homeRelative) const {
        // Takes a path relative to the home and checks it on the host under the volume.
        return testsupport::exists(v.hostHome(homeRelative));
    }
    nlohmann::json category(const nlohmann::json& doc, const std::string& name) const {
        for (const auto& c : doc["categories"])
            if (c["name"] == name) return c;
        // A null result stands for "not listed", which the tests check with is_null.
        return nullptr;
    }
};

}  // namespace

TEST_F(CategoriesCli, ListsEachCategoryThatFoundSomethingAsJson) {
    const std::string empty = v.hostHome(".Trash/old.txt");
    ::unlink(empty.c_str());  // the Trash now holds only a hidden file: not listed
    auto r = cli("categories --json");
    ASSERT_EQ(r.status, 0);
    auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["root"], v.root());
    EXPECT_EQ(doc["home"], v.hostHome());
    // 19 categories, because Trash found nothing, which the table's "19 of 20" confirms.
    ASSERT_EQ(doc["categories"].size(), 19u);
    EXPECT_EQ(doc["categories"][0]["name"], "Maps Cache");  // the engine's order
    EXPECT_EQ(doc["categories"][18]["name"], "Xcode");
    EXPECT_TRUE(category(doc, "Trash").is_null());

    auto music = category(doc, "Music Cache");
    EXPECT_FALSE(music["description"].get<std::string>().empty());
    // Three items totalling 120 bytes, of which the album artwork is 50.
    EXPECT_EQ(music["itemCount"], 3);
    EXPECT_EQ(music["totalSize"], 120);
    EXPECT_EQ(music["items"][2]["name"], "Album Artwork Cache");
    EXPECT_EQ(music["items"][2]["path"], v.hostHome("Music/iTunes/Album Artwork"));
    EXPECT_EQ(music["items"][2]["size"], 50);
    EXPECT_EQ(music["items"][2]["selected"], false);
    EXPECT_TRUE(music["items"][2]["suburls"].empty());

    auto xcode = category(doc, "Xcode");
    // A group has no path of its own. Its members appear in suburls instead.
    EXPECT_TRUE(xcode["items"][0]["path"].is_null());  // a group
    EXPECT_EQ(xcode["items"][0]["suburls"][0], v.hostHome("Library/Developer/Xcode/DerivedData/App-abc/Build"));
    EXPECT_EQ(xcode["items"][0]["size"], 39);

    auto table = cli("categories");
    ASSERT_EQ(table.status, 0);
    EXPECT_NE(table.out.find("Music Cache: 3 items, 120 B"), std::string::npos);
    EXPECT_NE(table.out.find("19 of 20 categories found something"), std::string::npos);
}

TEST_F(CategoriesCli, RefusesWhatTheSearchDoesNotReportAndDeletesNothing) {
    const std::string archive = v.hostHome("Library/Developer/Xcode/Archives/2024-01-01/App.xcarchive");
    const std::string refused[] = {
        "'No Such Category' x",
        "Trash old.txt nothing-such",       // one unknown item refuses the lot
        "Trash 'Library/.Trash/not-the-trash.txt'",
        "Xcode '" + archive + "'",          // part of a group: only the group can go
        "'Saved Application States' /Applications/Editor.app",
        "--all-in Nothing",
        "Trash",                            // a category without items
        "--all-in Trash Trash old.txt",     // both forms at once
    };
    // Status 2 stands for a refused command. The checks after it show that no refusal deleted
    // anything, even partly.
    for (const auto& args : refused) EXPECT_EQ(cli("categories clean " + args).status, 2) << args;
    EXPECT_TRUE(exists(".Trash/old.txt"));
    EXPECT_TRUE(testsupport::exists(archive));

    // The dry run reports Xcode's three entries, 39 + 41 + 42 = 122 bytes, and deletes none of
    // them.
    auto dry = cli("categories clean --dry-run --json --all-in Xcode");
    ASSERT_EQ(dry.status, 0);
    auto doc = nlohmann::json::parse(dry.out);
    EXPECT_EQ(doc["dryRun"], true);
    EXPECT_EQ(doc["wouldDelete"][0]["itemCount"], 3);
    EXPECT_EQ(doc["totalSize"], 39 + 41 + 42);
    EXPECT_TRUE(testsupport::exists(archive));
}

TEST_F(CategoriesCli, CleansTheChosenItemsThroughTheEngine) {
    // Mixes both ways of naming an item in one command: a category with an item name, then an item
    // given by its full path. 31 + 33 = 64 bytes should be freed.
    auto r = cli("categories clean --json Spotify\\ Cache Browser '" + v.hostHome("Library/Caches/com.spotify.installer") + "'");
    ASSERT_EQ(r.status, 0) << r.out;
    auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["deleted"].size(), 2u);
    EXPECT_TRUE(doc["failed"].empty());
    EXPECT_EQ(doc["freed"], 31 + 33);
    EXPECT_FALSE(exists("Library/Caches/com.spotify.client/Browser"));
    EXPECT_FALSE(exists("Library/Caches/com.spotify.installer"));
    // Items of the same category that were not named stay.
    EXPECT_TRUE(exists("Library/Caches/com.spotify.client/Data"));
    EXPECT_TRUE(exists("Library/Caches/com.spotify.client/Storage"));

    auto all = cli("categories clean --all-in Xcode");
    ASSERT_EQ(all.status, 0);
    // The same 122 bytes the dry run predicted.
    EXPECT_NE(all.out.find("Deleted 3 of 3 entries, freed 122 B."), std::string::npos) << all.out;
    EXPECT_FALSE(exists("Library/Developer/Xcode/DerivedData/App-abc/Build"));
    EXPECT_TRUE(exists("Library/Developer/Xcode/DerivedData/Lib-def/Build"));  // never shown
    EXPECT_FALSE(exists("Library/Developer/Xcode/iOS DeviceSupport/17.0 (21A329)"));
    EXPECT_FALSE(exists("Library/Developer/Xcode/Archives/2024-01-01/App.xcarchive"));
    EXPECT_TRUE(exists("Library/Developer/Xcode/Archives/2023-05-05/Legacy.xcarchive"));  // a file, never shown

    // A folder and what is inside it, listed as items of their own, are freed once.
    auto firefox = cli("categories clean --json --all-in Firefox --all-in 'User Caches'");
    ASSERT_EQ(firefox.status, 0);
    auto freed = nlohmann::json::parse(firefox.out);
    // Each of the five deleted entries is counted once, for 229 bytes in all.
    EXPECT_EQ(freed["freed"], 90 + 18 + 50 + 35 + 36);
    EXPECT_EQ(freed["deleted"].size(), 5u);
    EXPECT_FALSE(exists("Library/Caches/Firefox"));
    EXPECT_TRUE(exists("Library/Caches/Thunderbird"));
}
