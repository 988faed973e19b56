/*
 * Opens SQLite databases read-only through a descriptor of their parent folder, tells why one
 * cannot be read, counts the rows of named tables and lists a database's companion files. open()
 * checks that the name is a regular file and connects through a registered VFS that keeps the
 * descriptor path as given; the Connection keeps that folder descriptor open while it lives. The
 * row-count helpers open a new connection per call, and unreadableReason runs header checks before
 * it opens anything.
 */
#include "purgora/privacy/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <mutex>

#include "fundora/fs/UniqueFd.h"
#include "fundora/platform/DescriptorPath.h"
#include "fundora/text/Strings.h"
#include "fundora/volume/VolumePath.h"

namespace purgora {
namespace {

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

// SQLite's own path canonicalisation would resolve the descriptor's folder link
// (/proc/self/fd/N here, see fundora/platform/DescriptorPath.h) to a text path and open
// that, outside our control. This file system keeps the name
// as given, so the database and its -wal/-shm/-journal companions are opened through
// the folder descriptor (and, by SQLite itself, with O_NOFOLLOW on the last part).
const char* containedVfsName() {
    static sqlite3_vfs vfs;
    static std::once_flag once;
    static bool ready = false;
    // Registered once per process; `ready` stays false when there is no default VFS or
    // registration fails, and the nullptr returned then makes sqlite3_open_v2 use the default VFS.
    std::call_once(once, [] {
        sqlite3_vfs* unix = sqlite3_vfs_find(nullptr);
        if (!unix) return;
        // A copy of the default VFS: every method but the name and xFullPathname stays SQLite's
        // own.
        vfs = *unix;
        vfs.zName = "relikto-contained";
        vfs.pNext = nullptr;
        vfs.xFullPathname = [](sqlite3_vfs*, const char* name, int size, char* out) -> int {
            const std::size_t length = std::strlen(name);
            // Only absolute names are accepted, copied byte for byte with their NUL; a relative
            // name, or one that does not fit in `size` bytes, makes the open fail with
            // SQLITE_CANTOPEN.
            if (name[0] != '/' || length + 1 > static_cast<std::size_t>(size)) return SQLITE_CANTOPEN;
            std::memcpy(out, name, length + 1);
            return SQLITE_OK;
        };
        ready = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    });
    return ready ? vfs.zName : nullptr;
}

// A URI path: every byte but unreserved ones and "/" percent-encoded.
std::string uriPath(const std::string& path) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : path) {
        // Example: a space becomes "%20" and "?" becomes "%3F", so no byte of a name can start the
        // URI's query.
        if (std::isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

sqlite3* openConnection(const std::string& uri, int* error = nullptr) {
    sqlite3* db = nullptr;
    // Read-only, URI names and no connection mutex: the connection must not be used by two threads
    // at once.
    const int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                                   containedVfsName());
    if (rc != SQLITE_OK) {
        // The extended code of the failed handle when one was made, else the open's own code; the
        // handle is closed either way.
        if (error) *error = db ? sqlite3_extended_errcode(db) : rc;
        sqlite3_close_v2(db);
        return nullptr;
    }
    // Extended codes let reasonFor tell a hot journal (SQLITE_READONLY_ROLLBACK) apart from other
    // read-only failures.
    sqlite3_extended_result_codes(db, 1);
    // Waits up to kBusyTimeoutMs on another program's lock before failing with SQLITE_BUSY.
    sqlite3_busy_timeout(db, Database::kBusyTimeoutMs);
    // A hostile file must not run code of its schema while we only count.
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    return db;
}

bool regularFileAt(int folder, const std::string& name) {
    struct stat st {};
    // Does not follow a link: a link, folder, FIFO or missing name gives false.
    return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

// The file header's read and write versions are 2 in WAL mode.
bool isWalDatabase(int folder, const std::string& name) {
    fundora::fs::UniqueFd file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    unsigned char header[20] = {};
    // The 16 bytes compared are "SQLite format 3" with its terminating NUL; a file shorter than 20
    // bytes is not taken as WAL.
    return file && ::pread(file.get(), header, sizeof header, 0) == static_cast<ssize_t>(sizeof header) &&
           std::memcmp(header, "SQLite format 3", 16) == 0 && header[18] == 2 && header[19] == 2;
}

std::string quotedIdentifier(const std::string& name) {
    std::string out = "\"";
    for (char c : name) {
        // Embedded quotes are doubled: a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

}  // namespace

struct Database::Connection::State {
    fundora::fs::UniqueFd folder;  // destroyed after the connection that reads through it
    sqlite3* db = nullptr;
    // Runs before the members are destroyed, so the connection closes while `folder` is still
    // open.
    ~State() {
        if (db) sqlite3_close_v2(db);
    }
};

Database::Connection::Connection() = default;
Database::Connection::~Connection() = default;
Database::Connection::Connection(Connection&&) noexcept = default;
Database::Connection& Database::Connection::operator=(Connection&&) noexcept = default;
sqlite3* Database::Connection::get() const { return state_ ? state_->db : nullptr; }

Database::Connection Database::open(const fundora::Url& databaseUrl) { return open(databaseUrl, nullptr); }

Database::Connection Database::open(const fundora::Url& databaseUrl, int* error) {
    Connection connection;
    fundora::platform::OpenedParent parent = fundora::platform::openParentInVolume(databaseUrl.path);
    // A failure returns `connection` empty, so its get() is null.
    if (!parent.folder || parent.name.empty()) return connection;
    // Only an existing regular file: SQLite must never create one.
    if (!regularFileAt(parent.folder.get(), parent.name)) return connection;
    // A path through the folder's descriptor, which the contained VFS hands to the file system
    // unchanged.
    const std::string path = fundora::platform::pathThroughDescriptor(parent.folder.get(), parent.name);
    // A WAL database is read as it stands (immutable, no locks) when its -wal or -shm
    // file is missing: SQLite would otherwise make them, even on a read-only connection.
    // Both are there while its application runs, and then it is read with the usual locks.
    const bool whole = isWalDatabase(parent.folder.get(), parent.name) &&
                       !(regularFileAt(parent.folder.get(), parent.name + "-wal") &&
                         regularFileAt(parent.folder.get(), parent.name + "-shm"));
    // Example: a WAL database with a -wal but no -shm file opens with immutable=1; a
    // rollback-journal database, or a WAL one with both files, opens with readonly_shm=1.
    sqlite3* db = openConnection("file:" + uriPath(path) + (whole ? "?immutable=1" : "?readonly_shm=1"), error);
    if (!db) return connection;
    // The folder descriptor moves into the connection, so the descriptor path stays valid while
    // SQLite reads.
    connection.state_ = std::make_unique<Connection::State>();
    connection.state_->folder = std::move(parent.folder);
    connection.state_->db = db;
    return connection;
}

std::int64_t Database::rowCount(sqlite3* db, const std::string& table) {
    // Every failure counts as 0: a null handle, a name with a NUL byte, no table of that name, or
    // a query that does not finish.
    if (!db || table.find('\0') != std::string::npos) return 0;
    sqlite3_stmt* raw = nullptr;
    // The name is bound rather than written into the SQL, so only the name of an existing table
    // reaches the quoted COUNT query.
    if (sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' AND name=?1;", -1, &raw, nullptr) !=
        SQLITE_OK)
        return 0;
    Statement lookup(raw);
    if (sqlite3_bind_text(lookup.get(), 1, table.data(), static_cast<int>(table.size()), SQLITE_TRANSIENT) !=
            SQLITE_OK ||
        sqlite3_step(lookup.get()) != SQLITE_ROW)
        return 0;
    lookup.reset();

    const std::string sql = "SELECT COUNT(*) FROM " + quotedIdentifier(table) + ";";
    raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &raw, nullptr) != SQLITE_OK) return 0;
    Statement count(raw);
    std::int64_t rows = 0;
    // Steps until done, keeping the last row's value; COUNT(*) gives one row, and a step that ends
    // in anything but SQLITE_DONE gives 0.
    int rc = 0;
    while ((rc = sqlite3_step(count.get())) == SQLITE_ROW) rows = sqlite3_column_int64(count.get(), 0);
    return rc == SQLITE_DONE ? rows : 0;
}

namespace {

std::uint32_t bigEndian32(const unsigned char* p) {
    // Example: the bytes 00 00 10 00 give 4096.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Whether the file is shorter than the pages its header counts (a copy cut short). The
// count is trusted only when the header says it is current, as SQLite itself does.
bool truncated(int folder, const std::string& name, std::uint64_t fileSize) {
    fundora::fs::UniqueFd file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    unsigned char header[100] = {};
    if (!file || ::pread(file.get(), header, sizeof header, 0) != static_cast<ssize_t>(sizeof header) ||
        std::memcmp(header, "SQLite format 3", 16) != 0)
        return false;
    // Bytes 16 and 17 hold the page size, big-endian, with 1 standing for 65536; e.g. 10 00 gives
    // 4096.
    const std::uint32_t pageSize = header[16] == 0 && header[17] == 1 ? 65536u : (header[16] << 8 | header[17]);
    const std::uint32_t pages = bigEndian32(header + 28);
    // Bytes 24 and 92 are the change counter and the counter the page count was written with; when
    // they differ, or the count is 0, nothing is concluded. Example: 10 pages of 4096 bytes need
    // 40960, so a 32768-byte file is cut short.
    if (pages == 0 || bigEndian32(header + 24) != bigEndian32(header + 92)) return false;
    return fileSize < std::uint64_t{pages} * pageSize;
}

std::string reasonFor(int code) {
    if (code == SQLITE_READONLY_ROLLBACK)
        return "holds an unfinished write (a hot journal) that only its application may complete";
    // A hot journal is matched on its extended code first, since its primary code is
    // SQLITE_READONLY; every other code goes by its primary code, the low 8 bits.
    switch (code & 0xff) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return "locked by another program (its application may be running)";
        case SQLITE_NOTADB: return "not a database";
        case SQLITE_CORRUPT: return "damaged";
        default: return sqlite3_errstr(code);
    }
}

}  // namespace

std::optional<std::string> Database::unreadableReason(const fundora::Url& databaseUrl) {
    fundora::platform::OpenedParent parent = fundora::platform::openParentInVolume(databaseUrl.path);
    // A folder that cannot be opened, or a missing file, gives no reason, so it is not reported as
    // unreadable.
    if (!parent.folder || parent.name.empty()) return std::nullopt;
    struct stat st {};
    if (::fstatat(parent.folder.get(), parent.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    // Checked before anything opens it: opening a FIFO for reading waits for a writer.
    if (!S_ISREG(st.st_mode)) return std::string("not a regular file");
    if (truncated(parent.folder.get(), parent.name, static_cast<std::uint64_t>(st.st_size)))
        return std::string("cut short: smaller than its header says");
    // Stays SQLITE_CANTOPEN when open() returns before SQLite sets a code, e.g. when the name is
    // not a regular file.
    int error = SQLITE_CANTOPEN;
    Connection connection = open(databaseUrl, &error);
    if (!connection) return reasonFor(error);
    sqlite3_stmt* raw = nullptr;
    // Opening alone need not read the file; counting sqlite_master makes SQLite read the schema,
    // which is where a lock or damage shows.
    int rc = sqlite3_prepare_v2(connection.get(), "SELECT COUNT(*) FROM sqlite_master;", -1, &raw, nullptr);
    Statement statement(raw);
    if (rc == SQLITE_OK) rc = sqlite3_step(statement.get());
    // SQLITE_ROW or SQLITE_DONE means the schema was read, so the file counts as readable.
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) return std::nullopt;
    return reasonFor(sqlite3_extended_errcode(connection.get()));
}

std::vector<fundora::Url> Database::companions(const fundora::Url& databaseUrl) {
    std::vector<fundora::Url> out;
    fundora::platform::OpenedParent parent = fundora::platform::openParentInVolume(databaseUrl.path);
    // Each companion is looked for by name in the opened folder without following links, and is
    // listed by its text path: the database's path plus the suffix.
    if (!parent.folder) return out;
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        if (regularFileAt(parent.folder.get(), parent.name + suffix))
            out.push_back(fundora::Url(databaseUrl.path + suffix));
    return out;
}

bool Database::isCompanion(const fundora::Url& url) {
    const std::string name = url.lastPathComponent();
    // The name must be longer than the suffix: "History-wal" is a companion, a file named just
    // "-wal" is not.
    for (std::string_view suffix : {"-journal", "-wal", "-shm"})
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            return true;
    return false;
}

std::int64_t Database::rowCount(const fundora::Url& databaseUrl, const std::string& table) {
    // A new connection per call, closed when this returns.
    Connection connection = open(databaseUrl);
    return rowCount(connection.get(), table);
}

void Database::addRowCountDetail(const fundora::Url& databaseUrl, const std::string& table, const std::string& nameKey,
                                 const std::string& symbol, CleanerItem& item, CleanerSeverity severity) {
    const std::int64_t rows = rowCount(databaseUrl, table);
    // Zero rows, a missing table or a failed read all add no detail.
    if (rows < 1) return;
    item.details.push_back(std::make_shared<CleanerDetail>(
        fundora::platform::L(fundora::platform::StringTable::library, nameKey), std::optional<std::int64_t>(rows),
        severity, fundora::platform::Image::symbol(symbol)));
}

void Database::addRowCountDetails(const fundora::Url& databaseUrl, const std::vector<RowCount>& counts,
                                  CleanerItem& item) {
    // Each table opens its own connection through addRowCountDetail; details keep the order of
    // `counts`.
    for (const RowCount& c : counts)
        addRowCountDetail(databaseUrl, std::string(c.table), c.nameKey, c.symbol, item, c.severity);
}

}  // namespace purgora
