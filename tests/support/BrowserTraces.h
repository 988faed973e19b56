#pragma once
// Browser and messenger trace files for the privacy tests and benchmarks: SQLite
// databases with the real table layouts of Chromium (History, Favicons, Login Data,
// Web Data, Top Sites), Firefox (places, cookies, favicons, form history) and Safari
// (History.db), filled with generated rows, and Safari's history property lists.
#include <map>
#include <string>

#include "support/MacVolume.h"

namespace testsupport {

enum class TraceDb {
    chromiumHistory, chromiumFavicons, chromiumLoginData, chromiumWebData, chromiumTopSites,
    firefoxPlaces, firefoxCookies, firefoxFavicons, firefoxFormHistory, safariHistory,
};

// Table name -> number of rows to generate; tables not named stay empty.
using Rows = std::map<std::string, long>;

// Writes a database of `kind` at a host path (making its folders), with the rows asked
// for. Firefox and Safari databases are in WAL mode, as the browsers keep them, and are
// closed cleanly (no -wal/-shm left). Returns the host path.
std::string traceDatabase(const std::string& hostPath, TraceDb kind, const Rows& rows = {});
// Runs SQL on a database at a host path (creating it).
void runSql(const std::string& hostPath, const std::string& sql);
// Appends `count` generated rows to `table` (values by declared column type).
void addRows(const std::string& hostPath, const std::string& table, long count);

// A property list whose top-level dictionary holds, under each key, an array of that
// many dictionaries. XML or binary. Returns the host path.
std::string plistWithArrays(const std::string& hostPath, const std::map<std::string, long>& arrays, bool binary);

// A small set of everyone's traces for the demonstration volume: Safari's history
// database and closed tabs, Chrome's history, saved logins and cards, Firefox's cookies
// and places, a Messages chat and the recent-items lists.
void writeTraceVolume(const MacVolume& volume);

}  // namespace testsupport
