// Counting the rows of a browser history database through the privacy layer
// (contained read-only open, table check, quoted COUNT, close) side by side with
// SQLite's own SELECT COUNT(*) on a plain read-only connection, and the sqlite3 tool.
//
//   bench_privacy_count [ROWS] [RUNS]     (defaults: 1000000 rows, 7 runs)
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchSupport.h"
#include "purgora/privacy/Database.h"
#include "support/BrowserTraces.h"
#include "support/MacVolume.h"

namespace {

std::int64_t sqliteCount(const std::string& path) {
    sqlite3* db = nullptr;
    std::int64_t rows = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM urls;", -1, &statement, nullptr) == SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            rows = sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db);
    return rows;
}

}  // namespace

int main(int argc, char** argv) {
    const long rows = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 7;
    testsupport::MacVolume volume;
    auto guard = volume.install();
    const std::string history = volume.hostHome("Library/Application Support/Google/Chrome/Default/History");
    std::printf("writing a History database with %ld rows in urls...\n", rows);
    testsupport::traceDatabase(history, testsupport::TraceDb::chromiumHistory, {{"urls", rows}});

    const fundora::Url url(history);
    std::int64_t ours = 0, theirs = 0;
    // Warm the page cache once, then alternate the two.
    ours = purgora::Database::rowCount(url, "urls");
    theirs = sqliteCount(history);
    if (ours != rows || theirs != rows) {
        std::printf("wrong answer: ours %lld, sqlite %lld, expected %ld\n", static_cast<long long>(ours),
                    static_cast<long long>(theirs), rows);
        return 1;
    }
    double oursTime = 0, theirsTime = 0;
    for (int round = 0; round < 3; ++round) {
        oursTime += bench::medianSeconds(runs, [&] { ours = purgora::Database::rowCount(url, "urls"); });
        theirsTime += bench::medianSeconds(runs, [&] { theirs = sqliteCount(history); });
    }
    oursTime /= 3;
    theirsTime /= 3;
    std::printf("privacy layer rowCount:          %8.3f ms\n", oursTime * 1000);
    std::printf("sqlite3 SELECT COUNT(*) in-proc: %8.3f ms\n", theirsTime * 1000);
    std::printf("ratio (ours / sqlite):           %8.2f\n", oursTime / theirsTime);
    if (bench::haveCommand("sqlite3")) {
        const std::string command = "sqlite3 -readonly '" + history + "' 'SELECT COUNT(*) FROM urls;'";
        const double tool = bench::medianSeconds(runs, [&] { bench::quiet(command); });
        std::printf("sqlite3 tool (process start included): %8.3f ms\n", tool * 1000);
    }
    return 0;
}
