/*
 * Exercises relikto-cli privacy on a volume whose SetUp plants browser trace databases with given
 * row counts, a log file beside one database and a form-values folder. The listing reports
 * categories, items and per-table details, in JSON or as a table. privacy clean deletes the chosen
 * items, named by category and by item name or path, and refuses the whole command when any choice
 * is unknown. Files that cannot be read are named in the JSON and on standard error. The tests
 * check results through the JSON output and by whether each file still exists.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <nlohmann/json.hpp>

#include "cli/CliRun.h"
#include "support/BrowserTraces.h"
#include "support/MacVolume.h"

using testsupport::cli;
using testsupport::CliRun;
using testsupport::MacVolume;
using testsupport::TraceDb;

namespace {

using testsupport::exists;

class PrivacyCliTest : public testing::Test {
protected:
    MacVolume v{"ann"};
    std::string chrome = v.hostHome("Library/Application Support/Google/Chrome/Default");
    std::string profile = v.hostHome("Library/Application Support/Firefox/Profiles/p.default");
    std::string args() const { return "--root '" + v.root() + "' --home /Users/ann"; }
    void SetUp() override {
        testsupport::traceDatabase(chrome + "/History", TraceDb::chromiumHistory, {{"urls", 3}, {"visits", 2}});
        testsupport::traceDatabase(chrome + "/Web Data", TraceDb::chromiumWebData, {{"credit_cards", 1}});
        testsupport::traceDatabase(profile + "/favicons.sqlite", TraceDb::firefoxFavicons, {{"moz_icons", 2}});
        // This plain file sits beside the favicons database, and the clean test expects it to go
        // with the database as one group.
        testsupport::writeFile(profile + "/favicons.sqlite-wal", "wal");
        v.folder("/Users/ann/Library/Safari/Form Values");
    }
};

}  // namespace

TEST_F(PrivacyCliTest, ListsTracesAsJson) {
    CliRun r = cli("privacy --json " + args());
    ASSERT_EQ(r.status, 0);
    auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["root"], v.root());
    EXPECT_EQ(doc["home"], v.hostHome());
    ASSERT_EQ(doc["categories"].size(), 3u);
    auto& firefox = doc["categories"][0];
    EXPECT_EQ(firefox["name"], "Firefox");
    EXPECT_EQ(firefox["items"][0]["path"], nullptr);
    EXPECT_EQ(firefox["items"][0]["suburls"].size(), 3u);
    auto& chromeDoc = doc["categories"][1];
    EXPECT_EQ(chromeDoc["name"], "Google Chrome");
    EXPECT_EQ(chromeDoc["severity"], "critical");
    auto& history = chromeDoc["items"][0];
    EXPECT_EQ(history["name"], "History");
    EXPECT_EQ(history["path"], chrome + "/History");
    EXPECT_EQ(history["severity"], "high");
    // The urls table holds 3 rows, which shows as the Addresses detail with value 3, empty text
    // and high severity.
    EXPECT_EQ(history["details"][0],
              (nlohmann::json{{"name", "Addresses"}, {"value", 3}, {"text", ""}, {"severity", "high"}}));
    auto& safari = doc["categories"][2];
    // The form-values folder has no counted rows, so its detail's value is null and its text
    // carries a description instead.
    EXPECT_EQ(safari["items"][0]["details"][0]["value"], nullptr);
    EXPECT_NE(safari["items"][0]["details"][0]["text"], "");

    CliRun table = cli("privacy " + args());
    EXPECT_EQ(table.status, 0);
    EXPECT_NE(table.out.find("Credit"), std::string::npos);
    EXPECT_NE(table.out.find("4 traces in 3 categories"), std::string::npos);
}

TEST_F(PrivacyCliTest, CleanDeletesTheChosenTraceFilesOnly) {
    // Refused: unknown category, unknown item; nothing deleted.
    for (const std::string& a : {std::string("'Opera' History"), std::string("'Google Chrome' History Nothing"),
                                 "'Google Chrome' '" + chrome + "/Favicons'"}) {
        // The third choice names a path that was never created, which counts as an unknown item
        // just as an unknown name does.
        EXPECT_EQ(cli("privacy clean " + args() + " " + a).status, 2) << a;
        EXPECT_TRUE(exists(chrome + "/History"));
    }
    CliRun dry = cli("privacy clean --dry-run --json " + args() + " Firefox Favicons");
    ASSERT_EQ(dry.status, 0);
    // The dry run reports what it would delete and leaves the database in place.
    EXPECT_EQ(nlohmann::json::parse(dry.out)["wouldDelete"].size(), 3u);
    EXPECT_TRUE(exists(profile + "/favicons.sqlite"));

    CliRun r = cli("privacy clean --json " + args() + " 'Google Chrome' '" + chrome + "/History'");
    ASSERT_EQ(r.status, 0) << r.out;
    auto doc = nlohmann::json::parse(r.out);
    EXPECT_EQ(doc["deleted"], nlohmann::json::array({chrome + "/History"}));
    EXPECT_TRUE(doc["failed"].empty());
    // One of the four traces counted before is gone, leaving 3.
    EXPECT_EQ(doc["remainingTraces"], 3);
    EXPECT_FALSE(exists(chrome + "/History"));
    EXPECT_TRUE(exists(chrome + "/Web Data"));

    // --root and --home may come before "clean" too; a group's files all go.
    ASSERT_EQ(cli("privacy " + args() + " clean Firefox Favicons").status, 0);
    EXPECT_FALSE(exists(profile + "/favicons.sqlite"));
    EXPECT_FALSE(exists(profile + "/favicons.sqlite-wal"));
}

TEST_F(PrivacyCliTest, TracesThatCannotBeReadAreNamed) {
    // 300 bytes of 'z' make a file that opens but is not a database.
    testsupport::writeFile(chrome + "/Login Data", std::string(300, 'z'));  // not a database
    CliRun r = cli("privacy --json " + args());
    ASSERT_EQ(r.status, 0);
    auto doc = nlohmann::json::parse(r.out);
    ASSERT_EQ(doc["unreadable"].size(), 1u);
    EXPECT_EQ(doc["unreadable"][0]["path"], chrome + "/Login Data");
    EXPECT_EQ(doc["unreadable"][0]["reason"], "not a database");
    // On standard error for a person reading the table.
    std::string errors;
    // The redirections send standard error into the pipe and standard output to /dev/null, so only
    // the warning text is read.
    FILE* pipe = ::popen((RELIKTO_CLI " privacy " + args() + " 2>&1 >/dev/null").c_str(), "r");
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) errors.append(buf, n);
    // pclose returns the shell's wait status; 0 means the listing still succeeded despite the
    // unreadable file.
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_NE(errors.find("could not read " + chrome + "/Login Data: not a database"), std::string::npos) << errors;
}
