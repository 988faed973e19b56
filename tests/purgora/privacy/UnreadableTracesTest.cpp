// Trace databases that are there but cannot be read are named, with the reason, never
// passed over in silence; and nothing in their place makes a search wait.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <sstream>

#include "purgora/privacy/Database.h"
#include "purgora/privacy/PrivacyProtector.h"
#include "support/BrowserTraces.h"
#include "support/ChildProcess.h"
#include "support/EngineDriver.h"
#include "support/MacVolume.h"

using namespace purgora;
using fundora::Url;
using testsupport::MacVolume;
using testsupport::TraceDb;

namespace {

std::string contents(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A connection of our own, as the browser that owns the database would hold it.
struct Holder {
    sqlite3* db = nullptr;
    explicit Holder(const std::string& path) { sqlite3_open(path.c_str(), &db); }
    ~Holder() { sqlite3_close(db); }
    void exec(const char* sql) const { ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
};

// Writes a copy of a database taken in the middle of a write: the file and its hot journal.
void hotJournalCopy(const MacVolume& volume, const std::string& to) {
    const std::string live = volume.hostHome("live.db");
    testsupport::traceDatabase(live, TraceDb::chromiumHistory, {{"urls", 3000}});
    Holder writer(live);
    writer.exec("PRAGMA cache_size=1");
    writer.exec("BEGIN");
    writer.exec("DELETE FROM urls");
    testsupport::writeFile(to, contents(live));
    testsupport::writeFile(to + "-journal", contents(live + "-journal"));
    writer.exec("ROLLBACK");
}

class UnreadableTraces : public testing::Test {
protected:
    MacVolume volume;
    testsupport::ContextGuard guard = volume.install();
    std::string chrome = volume.hostHome("Library/Application Support/Google/Chrome");
};

}  // namespace

TEST_F(UnreadableTraces, EachReasonIsNamed) {
    const std::string folder = chrome + "/Default/";
    testsupport::traceDatabase(folder + "History", TraceDb::chromiumHistory, {{"urls", 2000}});
    const std::string whole = contents(folder + "History");
    testsupport::writeFile(folder + "text", "just some text, not a database, but long enough to have a header....\n"
                                            "......................................................................");
    testsupport::writeFile(folder + "truncated", whole.substr(0, whole.size() / 3));
    testsupport::writeFile(folder + "empty", "");
    volume.folder(volume.home() + "/Library/Application Support/Google/Chrome/Default/folder");
    hotJournalCopy(volume, folder + "hot");
    testsupport::traceDatabase(folder + "locked", TraceDb::chromiumHistory, {{"urls", 5}});
    Holder browser(folder + "locked");
    browser.exec("PRAGMA locking_mode=EXCLUSIVE");
    browser.exec("BEGIN EXCLUSIVE");
    browser.exec("INSERT INTO urls(url,last_visit_time) VALUES('x',1)");

    struct Case {
        const char* name;
        std::optional<std::string> reason;
    };
    const Case cases[] = {
        {"History", std::nullopt},
        {"empty", std::nullopt},  // an empty file is an empty database
        {"missing", std::nullopt},
        {"text", "not a database"},
        {"truncated", "cut short: smaller than its header says"},
        {"folder", "not a regular file"},
        {"hot", "holds an unfinished write (a hot journal) that only its application may complete"},
        {"locked", "locked by another program (its application may be running)"},
    };
    for (const auto& c : cases) EXPECT_EQ(Database::unreadableReason(Url(folder + c.name)), c.reason) << c.name;
    browser.exec("COMMIT");
    // Reading changed nothing: the journal is still there to be played back by its owner.
    EXPECT_EQ(::access((folder + "hot-journal").c_str(), F_OK), 0);
}

TEST_F(UnreadableTraces, AFifoInADatabasesPlaceIsNeverOpened) {
    // Opening a FIFO to read it waits for a writer for ever: in a child, with a deadline.
    const std::string fifo = chrome + "/Default/History";
    testsupport::makeFolders(chrome + "/Default");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::optional<int> status = testsupport::runInChild([&] {
        ::alarm(30);
        if (Database::open(Url(fifo))) return 1;
        if (Database::rowCount(Url(fifo), "urls") != 0) return 2;
        if (Database::unreadableReason(Url(fifo)) != "not a regular file") return 3;
        return 0;
    });
    ASSERT_TRUE(status.has_value()) << "opening the FIFO did not return";
    EXPECT_EQ(*status, 0);
}

TEST_F(UnreadableTraces, TheEngineListsThemAndAFifoInADatabasesPlaceDoesNotHangTheSearch) {
    testsupport::traceDatabase(chrome + "/Default/History", TraceDb::chromiumHistory, {{"urls", 3}});
    testsupport::makeFolders(chrome + "/Profile 1");
    ASSERT_EQ(::mkfifo((chrome + "/Profile 1/History").c_str(), 0600), 0);
    const std::string places = volume.hostHome("Library/Application Support/Firefox/Profiles/a.default/places.sqlite");
    testsupport::traceDatabase(places, TraceDb::firefoxPlaces, {{"moz_places", 400}});
    const std::string whole = contents(places);
    testsupport::writeFile(places, whole.substr(0, whole.size() / 2));
    testsupport::writeFile(volume.hostHome("Library/Safari/History.db"), std::string(200, 'z'));

    // In a child with a deadline: opening the FIFO to read it would wait for a writer for ever.
    const std::optional<int> status = testsupport::runInChild([&] {
        ::alarm(60);
        testsupport::MainLoop loop;
        struct Delegate : PrivacyProtectorDelegate {
            int searches = 0;
            void protectorDidFinishSearch() override { ++searches; }
        };
        auto delegate = std::make_shared<Delegate>();
        PrivacyProtector engine;
        engine.setDelegate(delegate);
        engine.startSearch();
        if (!loop.runUntil([&] { return delegate->searches == 1; })) return 10;
        std::vector<std::string> found;
        for (const auto& t : engine.unreadableTraces()) found.push_back(t.url.path + ": " + t.reason);
        const std::vector<std::string> expected = {
            volume.hostHome("Library/Safari/History.db") + ": not a database",
            chrome + "/Profile 1/History: not a regular file",
            places + ": cut short: smaller than its header says",
        };
        if (found != expected) {
            for (const auto& f : found) std::fprintf(stderr, "unreadable: %s\n", f.c_str());
            return 11;
        }
        // The readable History is still offered.
        for (const auto& c : engine.categories())
            if (c->result()->name() == "Google Chrome") return c->result()->items.size() == 1 ? 0 : 12;
        return 13;
    });
    ASSERT_TRUE(status.has_value()) << "the search did not finish";
    EXPECT_EQ(*status, 0);
}
