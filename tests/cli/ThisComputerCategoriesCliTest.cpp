// relikto-cli categories --this-computer: the cleanup categories of a fixture Linux
// home, listed and cleaned, with the disk checked afterwards.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "cli/CliRun.h"
#include "support/LinuxHome.h"

using testsupport::cli;
using testsupport::exists;
using testsupport::LinuxHome;

namespace {

// Fixture whose SetUp fills a LinuxHome with one item for each case the category tests check; the
// string fields keep those paths so each test can look at the disk afterwards and see what was
// removed and what was left.
class ThisComputerCategoriesCli : public testing::Test {
protected:
    LinuxHome h;
    std::string thumb, lookalike, cache2, runningCache, trashed, record, music;
    void SetUp() override {
        // The thumbnail's 700 bytes are the Thumbnails totalSize expected below and part of the
        // freed sum.
        thumb = h.thumbnail("normal", 7, 700);
        // The lookalike sits in the same folder as the real thumbnail, but it must never be listed
        // or cleaned.
        lookalike = h.at(".cache/thumbnails/normal/keep-me.png");
        testsupport::writeFile(lookalike, "not a thumbnail");
        cache2 = h.firefoxCache("ab.default", "cache2", 500);
        runningCache = h.firefoxCache("cd.running", "cache2", 50);
        // The lock names this test's own process, which is alive, so cd.running reads as a profile
        // in use and is reported under skipped instead of items.
        h.firefoxLock("cd.running", ::getpid());
        trashed = h.trashed("old.txt", 30, "2026-12-01T10:00:00");
        // The trashinfo record beside the trashed item; cleaning Trash removes both, so its size
        // counts in freed.
        record = h.at(".local/share/Trash/info/old.txt.trashinfo");
        h.app(h.systemDir(), "org.example.Music");
        music = h.appData("org.example.Music") + "/cache/song.ogg";
        testsupport::writeFile(music, std::string(900, 'm'));
    }
    // Prefix of environment assignments for cli: HOME and the Flatpak folders point into the
    // fixture, and FLATPAK_USER_DIR is set empty.
    std::string env() const {
        return "HOME='" + h.home() + "' FLATPAK_SYSTEM_DIR='" + h.systemDir() + "' FLATPAK_CONFIG_DIR='" +
               h.configDir() + "' XDG_RUNTIME_DIR='" + h.runtimeDir() + "' FLATPAK_USER_DIR= ";
    }
    // Returns the first category whose name matches, or a JSON null when none matches.
    static nlohmann::json category(const nlohmann::json& doc, const std::string& name) {
        for (const auto& c : doc["categories"])
            if (c["name"] == name) return c;
        return nullptr;
    }
};

}  // namespace

TEST_F(ThisComputerCategoriesCli, ListsThisComputersCategoriesOnly) {
    auto r = cli("categories --this-computer --json", env());
    ASSERT_EQ(r.status, 0) << r.out;
    const auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["source"], "this-computer");
    std::vector<std::string> names;
    for (const auto& c : doc["categories"]) names.push_back(c["name"]);
    // The whole list is compared in order, so it fixes which categories appear and in what order.
    EXPECT_EQ(names, (std::vector<std::string>{"Thumbnails", "Browser Caches", "Flatpak Application Caches", "Trash"}));
    const auto thumbnails = category(doc, "Thumbnails");
    EXPECT_EQ(thumbnails["totalSize"], 700);
    EXPECT_EQ(thumbnails["items"][0]["suburls"], nlohmann::json::array({thumb}));
    const auto browsers = category(doc, "Browser Caches");
    EXPECT_EQ(browsers["items"].size(), 1u);
    EXPECT_EQ(browsers["items"][0]["name"], "Firefox: ab.default");
    // The in-use profile shows up with the running process id in the message rather than being
    // offered for cleaning.
    EXPECT_EQ(browsers["skipped"][0], "Firefox: profile cd.running is in use by a running browser (process " +
                                          std::to_string(::getpid()) + ")");
    EXPECT_EQ(category(doc, "Flatpak Application Caches")["items"][0]["caution"],
              "May hold offline content such as downloaded music");
    const auto trash = category(doc, "Trash")["items"][0];
    EXPECT_EQ(trash["path"], trashed);
    EXPECT_EQ(trash["suburls"], nlohmann::json::array({record}));
    EXPECT_EQ(trash["reason"], "Moved to the Trash on 2026-12-01 10:00");
}

TEST_F(ThisComputerCategoriesCli, CleansWhatWasChosenAndLeavesTheRest) {
    // The dry run comes first and must leave every file in place.
    auto dry = cli("categories clean --this-computer --dry-run --all-in Thumbnails --all-in Trash", env());
    ASSERT_EQ(dry.status, 0) << dry.out;
    EXPECT_TRUE(exists(thumb));
    EXPECT_TRUE(exists(trashed));

    // The record's size is read before the clean, because the record is gone once Trash is cleaned
    // and the size is needed for the freed sum.
    const auto recordSize = std::filesystem::file_size(record);
    auto r = cli("categories clean --this-computer --json --all-in Thumbnails --all-in Trash --all-in 'Browser Caches' "
                 "--all-in 'Flatpak Application Caches'",
                 env());
    ASSERT_EQ(r.status, 0) << r.out;
    // The thumbnail, the trashed item and its record, Firefox's cache; not the cautioned.
    EXPECT_EQ(nlohmann::json::parse(r.out)["freed"], 700 + 30 + recordSize + 500);
    EXPECT_FALSE(exists(thumb));
    EXPECT_FALSE(exists(trashed));
    EXPECT_FALSE(exists(record));
    EXPECT_FALSE(exists(cache2));
    EXPECT_TRUE(exists(lookalike));
    EXPECT_TRUE(exists(runningCache + "/entries/0A1B"));  // its browser runs
    // The folders that held cleaned items stay; only their contents go.
    EXPECT_TRUE(exists(h.at(".cache/thumbnails/normal")));
    EXPECT_TRUE(exists(h.at(".local/share/Trash/files")));
    // --all-in leaves the cautioned out and says so; naming it deletes it.
    EXPECT_TRUE(exists(music));
    // Naming the cautioned row deletes its file, but the cache folder that held it remains.
    auto named = cli("categories clean --this-computer 'Flatpak Application Caches' org.example.Music", env());
    ASSERT_EQ(named.status, 0) << named.out;
    EXPECT_FALSE(exists(music));
    EXPECT_TRUE(exists(h.appData("org.example.Music") + "/cache"));
}

TEST_F(ThisComputerCategoriesCli, PrivacyEmptiesTheRecentlyUsedListInPlace) {
    const std::string list = h.at(".local/share/recently-used.xbel");
    testsupport::writeFile(list, "<xbel version=\"1.0\">\n<bookmark href=\"file:///a\"></bookmark>\n"
                                 "<bookmark href=\"file:///b\"></bookmark>\n</xbel>\n");
    auto found = cli("privacy --this-computer --json", env());
    ASSERT_EQ(found.status, 0) << found.out;
    const auto doc = nlohmann::json::parse(found.out);
    ASSERT_EQ(doc["categories"].size(), 1u);
    EXPECT_EQ(doc["categories"][0]["name"], "Recently Used Files");
    EXPECT_EQ(doc["categories"][0]["items"][0]["path"], list);
    // Value 2 matches the two bookmark elements written into the list above.
    EXPECT_EQ(doc["categories"][0]["items"][0]["details"][0]["value"], 2);

    auto dry = cli("privacy clean --this-computer --dry-run 'Recently Used Files' recently-used.xbel", env());
    ASSERT_EQ(dry.status, 0) << dry.out;
    // The dry run only announces that the file would be emptied in place.
    EXPECT_NE(dry.out.find("Would empty in place: " + list), std::string::npos) << dry.out;
    auto r = cli("privacy clean --this-computer --json 'Recently Used Files' recently-used.xbel", env());
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(nlohmann::json::parse(r.out)["emptied"], nlohmann::json::array({list}));
    ASSERT_TRUE(exists(list));
    std::ifstream in(list);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The file survives with its xbel header while no bookmark element is left, so it was emptied
    // and not deleted.
    EXPECT_NE(text.find("<xbel version=\"1.0\""), std::string::npos);
    EXPECT_EQ(text.find("<bookmark "), std::string::npos);
    EXPECT_EQ(nlohmann::json::parse(r.out)["remainingTraces"], 0);
}
