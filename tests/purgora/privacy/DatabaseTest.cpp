/*
 * Exercises the read-only row counting of SQLite files on a mock Mac volume that an installed
 * context guard points path resolution at. rowCount returns a table's rows, and addRowCountDetail
 * adds a named detail to an item only when that count is above zero. The tests show that only real
 * tables count and that table names are bound and quoted. Files that are missing, not databases,
 * locked, linked or outside the volume give nothing, and reading databases with a -wal or hot
 * journal creates and changes no file. Holder plays the browser's own connection, and
 * openDescriptors checks that no descriptor outlives a count.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>

#include "purgora/privacy/Database.h"
#include "purgora/privacy/DatabasePaths.h"
#include "purgora/privacy/TableNames.h"
#include "support/BrowserTraces.h"
#include "support/MacVolume.h"

using namespace purgora;
using fundora::Url;
using testsupport::MacVolume;
using testsupport::TraceDb;

namespace {

// Uses lstat, so a link or a dangling link also counts as existing. A test that expects false
// therefore knows that nothing of any kind was created at the path.
bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

std::string contents(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The count includes "." and ".." and the descriptor of the directory stream itself. That offset
// is the same on every call, so only a difference between two calls means anything.
int openDescriptors() {
    int n = 0;
    if (DIR* d = ::opendir("/proc/self/fd")) {
        while (::readdir(d)) ++n;
        ::closedir(d);
    }
    return n;
}

// A second connection of our own, as the browser that owns the database would hold it.
struct Holder {
    sqlite3* db = nullptr;
    explicit Holder(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    ~Holder() { sqlite3_close(db); }
    void exec(const char* sql) const { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
};

class DatabaseTest : public testing::Test {
protected:
    MacVolume volume;
    // Members are initialised in declaration order, so the volume exists before install() is
    // called. The guard is destroyed before the volume.
    testsupport::ContextGuard guard = volume.install();
    std::string folder = volume.hostHome("Library/Application Support/Google/Chrome/Default");
    std::string history = folder + "/History";

    // Adds at most one detail. Its name key, icon and severity are the fixed ones checked in the
    // first test.
    CleanerItem countItem(const std::string& path, const std::string& table) {
        CleanerItem item("HISTORY", std::nullopt, std::nullopt, Url(path));
        Database::addRowCountDetail(Url(path), table, "ADDRESSES", "doc.text.image", item, CleanerSeverity::high);
        return item;
    }
};

}  // namespace

TEST_F(DatabaseTest, CountsRowsOfExistingTablesOnly) {
    testsupport::traceDatabase(history, TraceDb::chromiumHistory, {{"urls", 120}});
    CleanerItem item = countItem(history, "urls");
    ASSERT_EQ(item.details.size(), 1u);
    EXPECT_EQ(item.details[0]->value(), 120);
    // The "ADDRESSES" key shows up as the name "Addresses".
    EXPECT_EQ(item.details[0]->name(), "Addresses");
    EXPECT_EQ(item.details[0]->severity(), CleanerSeverity::high);
    EXPECT_EQ(item.details[0]->icon(), fundora::platform::Image::symbol("doc.text.image"));

    // No detail is added for a table with zero rows, for a missing table, or for an index that has
    // the name.
    EXPECT_TRUE(countItem(history, "visits").details.empty());          // empty table
    EXPECT_TRUE(countItem(history, "no_such_table").details.empty());   // missing table
    EXPECT_TRUE(countItem(history, "urls_url_index").details.empty());  // an index is not a table
}

TEST_F(DatabaseTest, AnyTableNameIsBoundAndQuoted) {
    testsupport::runSql(history,
                        "CREATE TABLE urls(x);INSERT INTO urls VALUES(1);"
                        "CREATE TABLE \"we\"\"ird name\"(x);INSERT INTO \"we\"\"ird name\" VALUES(1),(2),(3);"
                        "CREATE TABLE \"it's\"(x);INSERT INTO \"it's\" VALUES(1),(2);"
                        "CREATE VIEW v AS SELECT * FROM urls;");
    struct Case {
        std::string table;
        std::int64_t rows;
    };
    // Names with a doubled quote or an apostrophe count their real rows, and the view counts 0
    // because only tables count. Injection-shaped names and the empty name also give 0. The 6-byte
    // name with an embedded NUL gives 0 rather than being read as "urls".
    for (const Case& c : {Case{"we\"ird name", 3}, Case{"it's", 2}, Case{"urls", 1}, Case{"v", 0},
                          Case{"urls' OR '1'='1", 0}, Case{"urls; DROP TABLE urls", 0}, Case{"", 0},
                          Case{std::string("urls\0x", 6), 0}}) {
        EXPECT_EQ(Database::rowCount(Url(history), c.table), c.rows) << c.table;
    }
    // The table is still there after the injection-shaped names, so none of them was run as SQL.
    EXPECT_EQ(Database::rowCount(Url(history), "urls"), 1);  // still there
}

TEST_F(DatabaseTest, FilesThatAreNotUsableDatabasesGiveNothing) {
    // 2000 rows make the file larger than 4096 bytes, so the scrambled case below has something to
    // overwrite after its first 4096 bytes.
    testsupport::traceDatabase(history, TraceDb::chromiumHistory, {{"urls", 2000}});
    const std::string whole = contents(history);
    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const Case& c : {Case{"text", "just some text, not a database\n"}, Case{"empty", ""},
                          Case{"truncated", whole.substr(0, whole.size() / 3)},
                          Case{"header only", whole.substr(0, 100)},
                          Case{"scrambled", whole.substr(0, 4096) + std::string(whole.size() - 4096, '\x5a')}}) {
        const std::string path = folder + "/" + c.name + " History";
        testsupport::writeFile(path, c.bytes);
        EXPECT_TRUE(countItem(path, "urls").details.empty()) << c.name;
        // Every unusable file keeps its exact bytes, so opening it did not write to it.
        EXPECT_EQ(contents(path), c.bytes) << c.name;  // never written to
    }
    // A folder with a database's name.
    volume.folder(volume.home() + "/Library/Application Support/Google/Chrome/Default/Folder History");
    EXPECT_TRUE(countItem(folder + "/Folder History", "urls").details.empty());
}

TEST_F(DatabaseTest, AMissingDatabaseIsNeverCreated) {
    EXPECT_TRUE(countItem(history, "urls").details.empty());
    EXPECT_FALSE(exists(history));
    // Counting a missing database gives 0 and creates neither the file nor its Library/Safari
    // folder.
    EXPECT_EQ(Database::rowCount(Url(DatabasePaths::Safari::historyPath()), "history_items"), 0);
    EXPECT_FALSE(exists(DatabasePaths::Safari::historyPath()));
    EXPECT_FALSE(exists(volume.hostHome("Library/Safari")));
}

TEST_F(DatabaseTest, ALockedDatabaseGivesNothingWithoutWaiting) {
    testsupport::traceDatabase(history, TraceDb::chromiumHistory, {{"urls", 5}});
    Holder browser(history);
    // Exclusive locking mode with an open exclusive write transaction keeps the lock held on the
    // file until COMMIT.
    browser.exec("PRAGMA locking_mode=EXCLUSIVE");
    browser.exec("BEGIN EXCLUSIVE");
    browser.exec("INSERT INTO urls(url,last_visit_time) VALUES('x',1)");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(countItem(history, "urls").details.empty());
    // The count gives up at once instead of waiting for the lock. 500 ms is a bound for that.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500));
    browser.exec("COMMIT");
}

TEST_F(DatabaseTest, WalDatabasesAreReadWithoutMakingFiles) {
    const std::string places = volume.hostHome("Library/Application Support/Firefox/Profiles/a.default/places.sqlite");
    testsupport::traceDatabase(places, TraceDb::firefoxPlaces, {{"moz_places", 4}});
    ASSERT_FALSE(exists(places + "-wal"));
    // Cleanly closed: no -wal, no -shm; reading makes neither.
    EXPECT_EQ(Database::rowCount(Url(places), "moz_places"), 4);
    EXPECT_FALSE(exists(places + "-shm"));
    EXPECT_FALSE(exists(places + "-wal"));
    {
        // The browser is running: rows still in its -wal count too.
        Holder browser(places);
        // With autocheckpoint off, the two new rows stay in the -wal. The count of 6 = 4 + 2
        // therefore shows that the -wal was read.
        browser.exec("PRAGMA wal_autocheckpoint=0");
        browser.exec("INSERT INTO moz_places(url) VALUES('a'),('b')");
        ASSERT_TRUE(exists(places + "-wal"));
        EXPECT_EQ(Database::rowCount(Url(places), "moz_places"), 6);
        std::vector<std::string> companions;
        for (const auto& u : Database::companions(Url(places))) companions.push_back(u.lastPathComponent());
        // The companions are listed -wal first, then -shm.
        EXPECT_EQ(companions, (std::vector<std::string>{"places.sqlite-wal", "places.sqlite-shm"}));

        // A copy left by a crash: the -wal without its -shm. The main file is read as it
        // stands, and no -shm is made.
        const std::string copy = folder + "/places.sqlite";
        testsupport::writeFile(copy, contents(places));
        testsupport::writeFile(copy + "-wal", contents(places + "-wal"));
        EXPECT_EQ(Database::rowCount(Url(copy), "moz_places"), 4);
        EXPECT_FALSE(exists(copy + "-shm"));
        // The copied -wal is left byte for byte as it was, so it was not checkpointed or replayed
        // into the copy.
        EXPECT_EQ(contents(copy + "-wal"), contents(places + "-wal"));
    }
}

TEST_F(DatabaseTest, AHotJournalIsNeverRolledBack) {
    // A copy taken in the middle of a write: the database and its hot journal.
    const std::string live = volume.hostHome("live.db");
    testsupport::traceDatabase(live, TraceDb::chromiumHistory, {{"urls", 3000}});
    Holder writer(live);
    // A one-page cache forces the DELETE of 3000 rows to spill pages into the main file, which
    // leaves a hot journal while the transaction is still open.
    writer.exec("PRAGMA cache_size=1");
    writer.exec("BEGIN");
    writer.exec("DELETE FROM urls");
    ASSERT_TRUE(exists(live + "-journal"));
    testsupport::writeFile(history, contents(live));
    testsupport::writeFile(history + "-journal", contents(live + "-journal"));
    // The writer's own rollback changes only live.db. The copy keeps the half-written state
    // together with its journal.
    writer.exec("ROLLBACK");
    const std::string db = contents(history), journal = contents(history + "-journal");

    countItem(history, "urls");
    // Rolling back would rewrite the database and remove the journal, so finding both unchanged
    // shows no rollback took place.
    EXPECT_EQ(contents(history), db);
    EXPECT_EQ(contents(history + "-journal"), journal);
}

TEST_F(DatabaseTest, ReadsStayInsideTheVolume) {
    // Library/Application Support/Google is a link to an absolute path: on the volume
    // it means <root>/<that path>, not this machine's folder of the same name.
    MacVolume outside;
    const std::string target = outside.host("/Chrome-outside");
    testsupport::traceDatabase(target + "/Chrome/Default/History", TraceDb::chromiumHistory, {{"urls", 7}});
    volume.link(volume.home() + "/Library/Application Support/Google", target);
    EXPECT_TRUE(countItem(history, "urls").details.empty());
    // The same link resolved on the volume finds the volume's own copy.
    testsupport::traceDatabase(volume.host(target) + "/Chrome/Default/History", TraceDb::chromiumHistory,
                               {{"urls", 2}});
    CleanerItem item = countItem(history, "urls");
    ASSERT_EQ(item.details.size(), 1u);
    // The count is 2, from the copy inside the volume, not 7 from the outside tree.
    EXPECT_EQ(item.details[0]->value(), 2);

    // A database file that is itself a link is not opened.
    volume.link(volume.home() + "/Library/Linked History", volume.host(target) + "/Chrome/Default/History");
    // The link leads to a database that can be counted, so the empty result comes from the link
    // itself.
    EXPECT_TRUE(countItem(volume.hostHome("Library/Linked History"), "urls").details.empty());
}

TEST_F(DatabaseTest, EveryCountOpensAndClosesItsOwnConnection) {
    testsupport::traceDatabase(history, TraceDb::chromiumHistory, {{"urls", 3}, {"visits", 4}});
    Database::rowCount(Url(history), "urls");  // the volume root's descriptor is opened once and kept
    const int before = openDescriptors();
    CleanerItem item("HISTORY", std::nullopt, std::nullopt, Url(history));
    Database::addRowCountDetail(Url(history), "urls", "ADDRESSES", "doc.text.image", item, CleanerSeverity::high);
    Database::addRowCountDetail(Url(history), "visits", "VISITS", "cursorarrow.rays", item, CleanerSeverity::high);
    // Two separate counts, 3 and 4, each add their own detail.
    ASSERT_EQ(item.details.size(), 2u);
    EXPECT_EQ(item.details[0]->value(), 3);
    EXPECT_EQ(item.details[1]->value(), 4);
    // The descriptor count is unchanged after two counts, so each count closed its connection.
    EXPECT_EQ(openDescriptors(), before);
}

TEST(TraceNamesTest, SafariNamesAndPaths) {
    const auto& names = Files::Safari::names();
    // 40 names, with History.db at index 20 and the first and last fixed, so an insertion or a
    // reordering shows up here.
    ASSERT_EQ(names.size(), 40u);
    EXPECT_EQ(names.front(), "AutoFillCorrections.db");
    EXPECT_EQ(names[20], "History.db");
    EXPECT_EQ(names.back(), "UserNotificationPermissions.plist");
    // Each call returns the same object, not a new list.
    EXPECT_EQ(&names, &Files::Safari::names());

    MacVolume volume;
    auto guard = volume.install();
    // All three paths resolve under the installed volume's home.
    EXPECT_EQ(DatabasePaths::Safari::folderPath(), volume.hostHome("Library/Safari"));
    EXPECT_EQ(DatabasePaths::Safari::historyPath(), volume.hostHome("Library/Safari/History.db"));
    EXPECT_EQ(DatabasePaths::Safari::historyUrl().path, volume.hostHome("Library/Safari/History.db"));
}
