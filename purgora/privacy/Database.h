#pragma once
// Counting the rows of a table in an application's SQLite database, to describe a
// trace file before the user deletes it. Read only: a database is opened read-only,
// never created, never repaired (a hot journal is not rolled back, no -shm file is
// made), and only through a descriptor of its folder opened inside the volume.
//
// Failures are silent and neutral: a missing file, a file that is not a database, a
// corrupt or truncated one, a missing table, or a database another connection holds
// locked (a running browser) count 0 and add no detail. A lock is waited for at most
// kBusyTimeoutMs. Thread-safe: every call uses its own connection.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fundora/Url.h"
#include "purgora/engine/CleanerItem.h"

struct sqlite3;

namespace purgora {

struct Database {
    static constexpr int kBusyTimeoutMs = 50;

    // An open read-only connection; closes the connection, then its folder descriptor.
    class Connection {
    public:
        Connection();
        ~Connection();
        Connection(Connection&&) noexcept;
        Connection& operator=(Connection&&) noexcept;
        sqlite3* get() const;
        explicit operator bool() const { return get() != nullptr; }

    private:
        struct State;
        std::unique_ptr<State> state_;
        friend struct Database;
    };

    // Opens the database file at a host path; an empty Connection when nothing usable
    // is there (missing, not a regular file, outside the volume, unreadable). With
    // `error`, SQLite's extended result code of a failed open is stored there.
    static Connection open(const fundora::Url& databaseUrl);
    static Connection open(const fundora::Url& databaseUrl, int* error);

    // Why a trace database that is there cannot be read, so that it is named rather than
    // silently passed over: "not a regular file" (a FIFO, a device, a folder: never
    // opened), a copy cut short, locked by another program (a running browser: waited
    // for at most kBusyTimeoutMs), a hot journal only its application may play back,
    // not a database, or damaged. Nothing when it reads, or when nothing is there.
    static std::optional<std::string> unreadableReason(const fundora::Url& databaseUrl);

    // Rows in `table` of an open connection; 0 without a connection, without such a
    // table (views and other kinds do not count), or when it cannot be read. The name
    // is bound as a parameter and quoted as an identifier, so any name is safe.
    static std::int64_t rowCount(sqlite3* connection, const std::string& table);
    // Opens, counts and closes.
    static std::int64_t rowCount(const fundora::Url& databaseUrl, const std::string& table);

    // The companions of a database file that exist next to it ("-journal", "-wal",
    // "-shm"), in that order. They hold recent rows and must go with the database: a
    // journal left behind could be played back into the next database of that name.
    static std::vector<fundora::Url> companions(const fundora::Url& databaseUrl);
    // Whether the name is a companion's: it ends in "-journal", "-wal" or "-shm" after
    // at least one other character.
    static bool isCompanion(const fundora::Url& url);

    // When `table` of the database has rows, appends a detail to `item`: the library's
    // text for `nameKey`, the count, `severity` and the symbol `symbol`.
    static void addRowCountDetail(const fundora::Url& databaseUrl, const std::string& table,
                                  const std::string& nameKey, const std::string& symbol, CleanerItem& item,
                                  CleanerSeverity severity);

    // A table whose rows describe a trace, and how its detail shows.
    struct RowCount {
        std::string_view table;
        const char* nameKey;
        const char* symbol;
        CleanerSeverity severity;
    };
    // addRowCountDetail for each table, in order.
    static void addRowCountDetails(const fundora::Url& databaseUrl, const std::vector<RowCount>& counts,
                                   CleanerItem& item);
};

}  // namespace purgora
