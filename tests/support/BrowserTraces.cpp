#include "support/BrowserTraces.h"

#include <sqlite3.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace testsupport {
namespace {

// The browsers' own layouts (the columns that matter for a realistic file; indexes
// and a few bookkeeping tables included).
const char* schema(TraceDb kind) {
    switch (kind) {
        case TraceDb::chromiumHistory:
            return "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
                   "CREATE TABLE urls(id INTEGER PRIMARY KEY AUTOINCREMENT,url LONGVARCHAR,title LONGVARCHAR,"
                   "visit_count INTEGER DEFAULT 0 NOT NULL,typed_count INTEGER DEFAULT 0 NOT NULL,"
                   "last_visit_time INTEGER NOT NULL,hidden INTEGER DEFAULT 0 NOT NULL);"
                   "CREATE INDEX urls_url_index ON urls (url);"
                   "CREATE TABLE visits(id INTEGER PRIMARY KEY AUTOINCREMENT,url INTEGER NOT NULL,"
                   "visit_time INTEGER NOT NULL,from_visit INTEGER,transition INTEGER DEFAULT 0 NOT NULL,"
                   "segment_id INTEGER,visit_duration INTEGER DEFAULT 0 NOT NULL,incremented_omnibox_typed_score "
                   "BOOLEAN DEFAULT FALSE NOT NULL,opener_visit INTEGER);"
                   "CREATE INDEX visits_url_index ON visits (url);"
                   "CREATE TABLE downloads (id INTEGER PRIMARY KEY,guid VARCHAR NOT NULL,current_path LONGVARCHAR "
                   "NOT NULL,target_path LONGVARCHAR NOT NULL,start_time INTEGER NOT NULL,received_bytes INTEGER "
                   "NOT NULL,total_bytes INTEGER NOT NULL,state INTEGER NOT NULL,danger_type INTEGER NOT NULL,"
                   "interrupt_reason INTEGER NOT NULL,hash BLOB NOT NULL,end_time INTEGER NOT NULL,opened INTEGER "
                   "NOT NULL,last_access_time INTEGER NOT NULL,referrer VARCHAR NOT NULL,tab_url VARCHAR NOT NULL,"
                   "mime_type VARCHAR(255) NOT NULL);"
                   "CREATE TABLE keyword_search_terms (keyword_id INTEGER NOT NULL,url_id INTEGER NOT NULL,"
                   "term LONGVARCHAR NOT NULL,normalized_term LONGVARCHAR NOT NULL);"
                   "CREATE INDEX keyword_search_terms_index1 ON keyword_search_terms (keyword_id, normalized_term);"
                   "CREATE TABLE segments (id INTEGER PRIMARY KEY,name VARCHAR,url_id INTEGER NON NULL);";
        case TraceDb::chromiumFavicons:
            return "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
                   "CREATE TABLE icon_mapping(id INTEGER PRIMARY KEY,page_url LONGVARCHAR NOT NULL,icon_id INTEGER);"
                   "CREATE TABLE favicons(id INTEGER PRIMARY KEY,url LONGVARCHAR NOT NULL,icon_type INTEGER DEFAULT 1);"
                   "CREATE TABLE favicon_bitmaps(id INTEGER PRIMARY KEY,icon_id INTEGER NOT NULL,last_updated "
                   "INTEGER DEFAULT 0,image_data BLOB,width INTEGER DEFAULT 0,height INTEGER DEFAULT 0,"
                   "last_requested INTEGER DEFAULT 0);";
        case TraceDb::chromiumLoginData:
            return "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
                   "CREATE TABLE logins (origin_url VARCHAR NOT NULL, action_url VARCHAR, username_element VARCHAR,"
                   " username_value VARCHAR, password_element VARCHAR, password_value BLOB, submit_element VARCHAR,"
                   " signon_realm VARCHAR NOT NULL, date_created INTEGER NOT NULL, blacklisted_by_user INTEGER NOT "
                   "NULL, scheme INTEGER NOT NULL, password_type INTEGER, times_used INTEGER, form_data BLOB, "
                   "display_name VARCHAR, icon_url VARCHAR, federation_url VARCHAR, skip_zero_click INTEGER, "
                   "id INTEGER PRIMARY KEY AUTOINCREMENT, date_last_used INTEGER NOT NULL DEFAULT 0, "
                   "UNIQUE (origin_url, username_element, username_value, password_element, signon_realm));"
                   "CREATE TABLE stats (origin_domain VARCHAR NOT NULL, username_value VARCHAR, dismissal_count "
                   "INTEGER, update_time INTEGER NOT NULL, UNIQUE(origin_domain, username_value));";
        case TraceDb::chromiumWebData:
            return "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
                   "CREATE TABLE autofill (name VARCHAR, value VARCHAR, value_lower VARCHAR, date_created INTEGER "
                   "DEFAULT 0, date_last_used INTEGER DEFAULT 0, count INTEGER DEFAULT 1, PRIMARY KEY (name, value));"
                   "CREATE TABLE contact_info (guid VARCHAR PRIMARY KEY, use_count INTEGER NOT NULL DEFAULT 0, "
                   "use_date INTEGER NOT NULL DEFAULT 0, date_modified INTEGER NOT NULL DEFAULT 0, language_code "
                   "VARCHAR, label VARCHAR, initial_creator_id INTEGER DEFAULT 0, last_modifier_id INTEGER DEFAULT 0);"
                   "CREATE TABLE credit_cards (guid VARCHAR PRIMARY KEY, name_on_card VARCHAR, expiration_month "
                   "INTEGER, expiration_year INTEGER, card_number_encrypted BLOB, date_modified INTEGER NOT NULL "
                   "DEFAULT 0, origin VARCHAR DEFAULT '', use_count INTEGER NOT NULL DEFAULT 0, use_date INTEGER NOT "
                   "NULL DEFAULT 0, billing_address_id VARCHAR, nickname VARCHAR);"
                   "CREATE TABLE masked_credit_cards (id VARCHAR, name_on_card VARCHAR, network VARCHAR, last_four "
                   "VARCHAR, exp_month INTEGER DEFAULT 0, exp_year INTEGER DEFAULT 0, bank_name VARCHAR, nickname "
                   "VARCHAR, card_issuer INTEGER DEFAULT 0, instrument_id INTEGER DEFAULT 0);"
                   "CREATE TABLE keywords (id INTEGER PRIMARY KEY,short_name VARCHAR NOT NULL,keyword VARCHAR NOT "
                   "NULL,favicon_url VARCHAR NOT NULL,url VARCHAR NOT NULL,safe_for_autoreplace INTEGER,"
                   "originating_url VARCHAR,date_created INTEGER DEFAULT 0,usage_count INTEGER DEFAULT 0,"
                   "input_encodings VARCHAR,suggest_url VARCHAR,prepopulate_id INTEGER DEFAULT 0,"
                   "created_by_policy INTEGER DEFAULT 0,last_modified INTEGER DEFAULT 0,sync_guid VARCHAR);";
        case TraceDb::chromiumTopSites:
            return "CREATE TABLE meta(key LONGVARCHAR NOT NULL UNIQUE PRIMARY KEY, value LONGVARCHAR);"
                   "CREATE TABLE top_sites(url LONGVARCHAR PRIMARY KEY,url_rank INTEGER,title LONGVARCHAR);";
        case TraceDb::firefoxPlaces:
            return "PRAGMA journal_mode=WAL;"
                   "CREATE TABLE moz_origins ( id INTEGER PRIMARY KEY, prefix TEXT NOT NULL, host TEXT NOT NULL, "
                   "frecency INTEGER NOT NULL, recalc_frecency INTEGER NOT NULL DEFAULT 0, alt_frecency INTEGER, "
                   "recalc_alt_frecency INTEGER NOT NULL DEFAULT 0, UNIQUE (prefix, host) );"
                   "CREATE TABLE moz_places ( id INTEGER PRIMARY KEY, url LONGVARCHAR, title LONGVARCHAR, rev_host "
                   "LONGVARCHAR, visit_count INTEGER DEFAULT 0, hidden INTEGER DEFAULT 0 NOT NULL, typed INTEGER "
                   "DEFAULT 0 NOT NULL, frecency INTEGER DEFAULT -1 NOT NULL, last_visit_date INTEGER , guid TEXT, "
                   "foreign_count INTEGER DEFAULT 0 NOT NULL, url_hash INTEGER DEFAULT 0 NOT NULL , description "
                   "TEXT, preview_image_url TEXT, site_name TEXT, origin_id INTEGER REFERENCES moz_origins(id));"
                   "CREATE TABLE moz_historyvisits ( id INTEGER PRIMARY KEY, from_visit INTEGER, place_id INTEGER, "
                   "visit_date INTEGER, visit_type INTEGER, session INTEGER, source INTEGER DEFAULT 0 NOT NULL, "
                   "triggeringPlaceId INTEGER);"
                   "CREATE TABLE moz_inputhistory ( place_id INTEGER NOT NULL, input LONGVARCHAR NOT NULL, "
                   "use_count INTEGER, PRIMARY KEY (place_id, input));"
                   "CREATE TABLE moz_bookmarks ( id INTEGER PRIMARY KEY, type INTEGER, fk INTEGER DEFAULT NULL, "
                   "parent INTEGER, position INTEGER, title LONGVARCHAR, keyword_id INTEGER, folder_type TEXT, "
                   "dateAdded INTEGER, lastModified INTEGER, guid TEXT, syncStatus INTEGER NOT NULL DEFAULT 0, "
                   "syncChangeCounter INTEGER NOT NULL DEFAULT 1);"
                   "CREATE TABLE moz_keywords ( id INTEGER PRIMARY KEY AUTOINCREMENT, keyword TEXT UNIQUE, "
                   "place_id INTEGER, post_data TEXT);"
                   "CREATE INDEX moz_places_url_hashindex ON moz_places (url_hash);";
        case TraceDb::firefoxCookies:
            return "PRAGMA journal_mode=WAL;"
                   "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, originAttributes TEXT NOT NULL DEFAULT '', "
                   "name TEXT, value TEXT, host TEXT, path TEXT, expiry INTEGER, lastAccessed INTEGER, creationTime "
                   "INTEGER, isSecure INTEGER, isHttpOnly INTEGER, inBrowserElement INTEGER DEFAULT 0, sameSite "
                   "INTEGER DEFAULT 0, rawSameSite INTEGER DEFAULT 0, schemeMap INTEGER DEFAULT 0, "
                   "CONSTRAINT moz_uniqueid UNIQUE (name, host, path, originAttributes));";
        case TraceDb::firefoxFavicons:
            return "PRAGMA journal_mode=WAL;"
                   "CREATE TABLE moz_icons ( id INTEGER PRIMARY KEY, icon_url TEXT NOT NULL, fixed_icon_url_hash "
                   "INTEGER NOT NULL, width INTEGER NOT NULL DEFAULT 0, root INTEGER NOT NULL DEFAULT 0, color "
                   "INTEGER, expire_ms INTEGER NOT NULL DEFAULT 0, data BLOB );"
                   "CREATE TABLE moz_pages_w_icons ( id INTEGER PRIMARY KEY, page_url TEXT NOT NULL, page_url_hash "
                   "INTEGER NOT NULL );"
                   "CREATE TABLE moz_icons_to_pages ( page_id INTEGER NOT NULL, icon_id INTEGER NOT NULL, "
                   "expire_ms INTEGER NOT NULL DEFAULT 0, PRIMARY KEY (page_id, icon_id), FOREIGN KEY (page_id) "
                   "REFERENCES moz_pages_w_icons ON DELETE CASCADE, FOREIGN KEY (icon_id) REFERENCES moz_icons ON "
                   "DELETE CASCADE ) WITHOUT ROWID;";
        case TraceDb::firefoxFormHistory:
            return "PRAGMA journal_mode=WAL;"
                   "CREATE TABLE moz_formhistory (id INTEGER PRIMARY KEY, fieldname TEXT NOT NULL, value TEXT NOT "
                   "NULL, timesUsed INTEGER, firstUsed INTEGER, lastUsed INTEGER, guid TEXT);"
                   "CREATE TABLE moz_deleted_formhistory (id INTEGER PRIMARY KEY, timeDeleted INTEGER, guid TEXT);"
                   "CREATE TABLE moz_sources (id INTEGER PRIMARY KEY, source TEXT NOT NULL);"
                   "CREATE TABLE moz_history_to_sources (history_id INTEGER, source_id INTEGER, PRIMARY KEY "
                   "(history_id, source_id), FOREIGN KEY (history_id) REFERENCES moz_formhistory(id) ON DELETE "
                   "CASCADE, FOREIGN KEY (source_id) REFERENCES moz_sources(id) ON DELETE CASCADE) WITHOUT ROWID;";
        case TraceDb::safariHistory:
            return "PRAGMA journal_mode=WAL;"
                   "CREATE TABLE history_items (id INTEGER PRIMARY KEY AUTOINCREMENT,url TEXT NOT NULL UNIQUE,"
                   "domain_expansion TEXT NULL,visit_count INTEGER NOT NULL,daily_visit_counts BLOB NOT NULL,"
                   "weekly_visit_counts BLOB NULL,autocomplete_triggers BLOB NULL,"
                   "should_recompute_derived_visit_counts INTEGER NOT NULL,visit_count_score INTEGER NOT NULL,"
                   "status_code INTEGER NOT NULL DEFAULT 0);"
                   "CREATE TABLE history_visits (id INTEGER PRIMARY KEY AUTOINCREMENT,history_item INTEGER NOT NULL "
                   "REFERENCES history_items(id) ON DELETE CASCADE,visit_time REAL NOT NULL,title TEXT NULL,"
                   "load_successful BOOLEAN NOT NULL DEFAULT 1,http_non_get BOOLEAN NOT NULL DEFAULT 0,synthesized "
                   "BOOLEAN NOT NULL DEFAULT 0,redirect_source INTEGER NULL UNIQUE REFERENCES history_visits(id) ON "
                   "DELETE CASCADE,redirect_destination INTEGER NULL UNIQUE REFERENCES history_visits(id) ON DELETE "
                   "CASCADE,origin INTEGER NOT NULL DEFAULT 0,generation INTEGER NOT NULL DEFAULT 0,attributes "
                   "INTEGER NOT NULL DEFAULT 0,score INTEGER NOT NULL DEFAULT 0);"
                   "CREATE TABLE history_tags (id INTEGER PRIMARY KEY AUTOINCREMENT,type INTEGER NOT NULL,level "
                   "INTEGER NOT NULL,identifier TEXT NOT NULL,title TEXT NOT NULL,modification_timestamp REAL NOT "
                   "NULL,item_count INTEGER NOT NULL DEFAULT 0,UNIQUE(type, identifier));"
                   "CREATE TABLE history_items_to_tags (history_item INTEGER REFERENCES history_items(id) ON DELETE "
                   "CASCADE,tag_id INTEGER REFERENCES history_tags(id) ON DELETE CASCADE,timestamp REAL NOT NULL,"
                   "UNIQUE(history_item, tag_id));"
                   "CREATE TABLE metadata (key TEXT NOT NULL UNIQUE, value);";
    }
    return "";
}

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Db = std::unique_ptr<sqlite3, Closer>;

Db openForWriting(const std::string& hostPath) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(hostPath.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    Db db(raw);
    if (rc != SQLITE_OK) throw std::runtime_error("cannot open " + hostPath);
    return db;
}

void exec(sqlite3* db, const std::string& sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "?";
        sqlite3_free(error);
        throw std::runtime_error("SQL failed: " + message + " in " + sql.substr(0, 200));
    }
}

// One generated row per number: integers for numeric columns, distinct text otherwise.
void generateRows(sqlite3* db, const std::string& table, long count) {
    sqlite3_stmt* info = nullptr;
    const std::string quoted = "\"" + table + "\"";
    if (sqlite3_prepare_v2(db, ("PRAGMA table_info(" + quoted + ")").c_str(), -1, &info, nullptr) != SQLITE_OK)
        throw std::runtime_error("no table " + table);
    std::string columns, values;
    while (sqlite3_step(info) == SQLITE_ROW) {
        std::string name = reinterpret_cast<const char*>(sqlite3_column_text(info, 1));
        std::string type = reinterpret_cast<const char*>(sqlite3_column_text(info, 2));
        for (auto& c : type) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        const bool numeric = type.find("INT") != std::string::npos || type.find("REAL") != std::string::npos ||
                             type.find("BOOL") != std::string::npos;
        columns += (columns.empty() ? "\"" : ",\"") + name + "\"";
        values += (values.empty() ? "" : ",") + std::string(numeric ? "i" : "'v'||i");
    }
    sqlite3_finalize(info);
    exec(db, "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<" + std::to_string(count) +
                 ") INSERT INTO " + quoted + "(" + columns + ") SELECT " + values + " FROM n;");
}

}  // namespace

void runSql(const std::string& hostPath, const std::string& sql) {
    makeFolders(hostPath.substr(0, hostPath.find_last_of('/')));
    Db db = openForWriting(hostPath);
    exec(db.get(), sql);
}

void addRows(const std::string& hostPath, const std::string& table, long count) {
    Db db = openForWriting(hostPath);
    exec(db.get(), "BEGIN");
    generateRows(db.get(), table, count);
    exec(db.get(), "COMMIT");
}

std::string traceDatabase(const std::string& hostPath, TraceDb kind, const Rows& rows) {
    makeFolders(hostPath.substr(0, hostPath.find_last_of('/')));
    Db db = openForWriting(hostPath);
    exec(db.get(), schema(kind));
    exec(db.get(), "BEGIN");
    for (const auto& [table, count] : rows)
        if (count > 0) generateRows(db.get(), table, count);
    exec(db.get(), "COMMIT");
    return hostPath;
}

std::string plistWithArrays(const std::string& hostPath, const std::map<std::string, long>& arrays, bool binary) {
    using fundora::platform::PlistValue;
    PlistValue::Dict top;
    for (const auto& [key, count] : arrays) {
        PlistValue::Array entries;
        for (long i = 0; i < count; ++i)
            entries.push_back(PlistValue(PlistValue::Dict{{"URL", PlistValue("https://example.com/" + std::to_string(i))}}));
        top[key] = PlistValue(std::move(entries));
    }
    using fundora::platform::PropertyList::Format;
    writeFile(hostPath, fundora::platform::PropertyList::serialize(PlistValue(std::move(top)),
                                                                    binary ? Format::binary : Format::xml));
    return hostPath;
}

void writeTraceVolume(const MacVolume& v) {
    const std::string support = v.hostHome("Library/Application Support/");
    traceDatabase(v.hostHome("Library/Safari/History.db"), TraceDb::safariHistory,
                  {{"history_items", 120}, {"history_visits", 480}});
    plistWithArrays(v.hostHome("Library/Safari/RecentlyClosedTabs.plist"), {{"ClosedTabOrWindowPersistentStates", 4}},
                    true);
    const std::string chrome = support + "Google/Chrome/Default/";
    traceDatabase(chrome + "History", TraceDb::chromiumHistory, {{"urls", 60}, {"visits", 200}});
    traceDatabase(chrome + "Login Data", TraceDb::chromiumLoginData, {{"logins", 3}});
    traceDatabase(chrome + "Web Data", TraceDb::chromiumWebData, {{"autofill", 40}, {"credit_cards", 2}});
    const std::string firefox = support + "Firefox/Profiles/demo.default-release/";
    traceDatabase(firefox + "cookies.sqlite", TraceDb::firefoxCookies, {{"moz_cookies", 85}});
    traceDatabase(firefox + "places.sqlite", TraceDb::firefoxPlaces, {{"moz_places", 30}, {"moz_historyvisits", 90}});
    v.file(v.home() + "/Library/Messages/Archive/2024-03-02/Chat with Ann.ichat", std::string(2048, 'c'));
    v.file(v.home() + "/Library/Application Support/com.apple.sharedfilelist/"
                      "com.apple.LSSharedFileList.RecentDocuments.sfl2",
           std::string(512, 'r'));
}

}  // namespace testsupport
