/*
 * Writes and reads the record of the last Trash run as tab-separated text: a header line with the
 * version, a place line (source, volume root, home), then one line per item. serialize and parse
 * mirror each other. Paths go through percentEncodePath and percentDecode, so a tab or newline in
 * a name cannot split a field. Identities go through identityFields and identityFrom. store
 * replaces or removes the file at storedPath, and stored reads it back through parse. trustProblem
 * checks the file and the folders above it, and placeProblem checks the place a parsed record
 * names.
 */
#include "fundora/trash/TrashRecord.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <sstream>

#include "fundora/Directory.h"
#include "fundora/fs/BoundedFile.h"
#include "fundora/settings/AtomicFile.h"
#include "fundora/settings/UserDefaults.h"
#include "fundora/trash/TrashInfo.h"

namespace fundora::trash {
namespace {

// Version 2 adds the identity of the folder each item came from. Version 1 records are
// still read; their items lack that identity, and putBack refuses them.
constexpr const char* kHeader = "relikto-trash-run 2";
constexpr const char* kOldHeader = "relikto-trash-run 1";

// Splits at every tab and keeps empty fields, so n tabs give n + 1 fields: "a\t" gives "a" and "",
// and a line without tabs gives one field.
std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        out.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return out;
        start = tab + 1;
    }
}

// Only plain decimal digits pass, so a sign or space that strtoull would accept is refused. At
// most 20 digits, the length of the largest 64-bit value; a larger 20-digit value makes strtoull
// set ERANGE, which errno catches because it is cleared first.
bool number(const std::string& text, std::uint64_t& value) {
    if (text.empty() || text.size() > 20 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    errno = 0;
    value = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0;
}

// Four fields: device, inode, kind, and the birth as seconds "." nanoseconds, or "-" for none.
// Nanoseconds are not zero-padded (5 ns is "12.5"), and identityFrom reads them back as the same
// integer, so the pair round-trips.
std::string identityFields(const fs::ItemIdentity& id) {
    return std::to_string(id.device) + "\t" + std::to_string(id.inode) + "\t" + std::to_string(id.type) + "\t" +
           (id.birth ? std::to_string(id.birth->seconds) + "." + std::to_string(id.birth->nanoseconds) : "-");
}

// Device, inode, kind and birth time ("-" for none, seconds may be negative: a birth
// before 1970) from four fields starting at `at`.
bool identityFrom(const std::vector<std::string>& f, std::size_t at, fs::ItemIdentity& id) {
    // The caller must ensure fields at..at+3 exist; parse checks the field count first.
    std::uint64_t device = 0, inode = 0, type = 0;
    if (!number(f[at], device) || !number(f[at + 1], inode) || !number(f[at + 2], type) || type > 0xFFFFFFFFu)
        return false;
    id.device = device;
    id.inode = inode;
    id.type = static_cast<std::uint32_t>(type);
    const std::string& text = f[at + 3];
    if (text == "-") return true;
    // A lone "-" already returned above, so a leading "-" here is a sign: "-3.0" reads as seconds
    // -3, nanoseconds 0.
    const bool negative = !text.empty() && text.front() == '-';
    const std::string birth = negative ? text.substr(1) : text;
    const std::size_t dot = birth.find('.');
    std::uint64_t seconds = 0, nanos = 0;
    // Seconds are capped at INT64_MAX, so the negation on the next lines cannot overflow.
    if (dot == std::string::npos || !number(birth.substr(0, dot), seconds) || !number(birth.substr(dot + 1), nanos) ||
        seconds > static_cast<std::uint64_t>(INT64_MAX) || nanos > 999'999'999u)
        return false;
    const auto signedSeconds = static_cast<std::int64_t>(seconds);
    id.birth = fs::BirthTime{negative ? -signedSeconds : signedSeconds, static_cast<std::uint32_t>(nanos)};
    return true;
}

}  // namespace

// Has no items. On this computer the home is the user's directory path; on a Mac volume it is the
// context's processHome.
TrashRun TrashRun::ofCurrentPlace() {
    const auto context = platform::current();
    TrashRun run;
    run.source = context->source;
    run.volumeRoot = context->volumeRoot;
    run.home = context->source == platform::Source::thisComputer ? Directory::path(Directory::user)
                                                                  : context->processHome;
    return run;
}

std::string TrashRun::storedPath() { return platform::UserDefaults::configFolder() + "/last-trash-run"; }

// Version 2 item lines have 12 fields: 3 paths, 4 identity fields, the size and 4 folder-identity
// fields. An empty infoPath is written as "-", which parse turns back into an empty string.
std::string TrashRun::serialize() const {
    std::string out = std::string(kHeader) + "\n";
    out += std::string(source == platform::Source::thisComputer ? "this-computer" : "mac-volume") + "\t" +
           percentEncodePath(volumeRoot) + "\t" + percentEncodePath(home) + "\n";
    for (const auto& item : items) {
        out += percentEncodePath(item.originalPath) + "\t" + percentEncodePath(item.trashedPath) + "\t" +
               (item.infoPath.empty() ? "-" : percentEncodePath(item.infoPath)) + "\t" + identityFields(item.identity) +
               "\t" + std::to_string(item.size) + "\t" + identityFields(item.folderIdentity) + "\n";
    }
    return out;
}

std::optional<TrashRun> TrashRun::parse(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || (line != kHeader && line != kOldHeader)) return std::nullopt;
    // Version 1 lines lack the four folder-identity fields: 12 - 4 = 8.
    const std::size_t fieldCount = line == kHeader ? 12 : 8;
    if (!std::getline(in, line)) return std::nullopt;
    auto place = fields(line);
    if (place.size() != 3 || (place[0] != "this-computer" && place[0] != "mac-volume")) return std::nullopt;
    TrashRun run;
    run.source = place[0] == "this-computer" ? platform::Source::thisComputer : platform::Source::macVolume;
    auto root = percentDecode(place[1]);
    auto home = percentDecode(place[2]);
    if (!root || !home) return std::nullopt;
    run.volumeRoot = *root;
    run.home = *home;
    // Blank lines are skipped. Any other malformed line rejects the whole record rather than
    // dropping that item.
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        auto f = fields(line);
        if (f.size() != fieldCount) return std::nullopt;
        TrashedItem item;
        auto original = percentDecode(f[0]);
        auto trashed = percentDecode(f[1]);
        auto info = f[2] == "-" ? std::optional<std::string>("") : percentDecode(f[2]);
        if (!original || !trashed || !info || !identityFrom(f, 3, item.identity) || !number(f[7], item.size))
            return std::nullopt;
        // An old record knows no folder identity: left unknown, so nothing of it is put
        // back on trust.
        if (fieldCount == 12 && !identityFrom(f, 8, item.folderIdentity)) return std::nullopt;
        item.originalPath = *original;
        item.trashedPath = *trashed;
        item.infoPath = *info;
        run.items.push_back(std::move(item));
    }
    // A record with no item lines still parses, as a run with no items.
    return run;
}

// A path counts as plain only if it is absolute and normalizedVolumePath leaves it unchanged; one
// it would rewrite is refused, not normalized.
std::optional<std::string> TrashRun::placeProblem() const {
    const auto plain = [](const std::string& path) {
        return !path.empty() && path.front() == '/' && platform::normalizedVolumePath(path) == path;
    };
    if (!plain(volumeRoot)) return "the record names no plain volume root (" + volumeRoot + ")";
    if (!plain(home)) return "the record names no plain home (" + home + ")";
    if (home == "/") return std::string("the record names the root folder as the home");
    return std::nullopt;
}

// Counts as changeable by others when owned by someone other than this effective user or root, or
// when group- or other-writable, unless it is a sticky folder. A root-owned, world-writable sticky
// folder therefore passes.
std::optional<std::string> TrashRun::trustProblem() {
    const uid_t me = ::geteuid();
    const auto othersMayChange = [me](const struct stat& st) {
        if (st.st_uid != me && st.st_uid != 0) return true;
        return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !(S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX));
    };
    std::string path = storedPath();
    struct stat st {};
    // lstat does not follow a link, so a link standing at the record's place fails the plain-file
    // test below.
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;  // nothing stored
    if (!S_ISREG(st.st_mode)) return path + " is not a plain file; not trusted";
    if (othersMayChange(st)) return path + " could have been written by another user; not trusted";
    // Every folder above it: whoever may rename one could put another record there.
    for (;;) {
        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) break;
        path = slash == 0 ? std::string("/") : path.substr(0, slash);
        // The folders are checked with stat, which follows links. Any folder that cannot be
        // examined is reported as the reason instead of being passed over.
        if (::stat(path.c_str(), &st) != 0) return path + ": " + std::strerror(errno);
        if (othersMayChange(st)) return path + " is writable by another user; the record in it is not trusted";
        if (path == "/") break;
    }
    return std::nullopt;
}

// A missing file yields none with no error. Any other read failure, or text that parse rejects,
// also sets the error when one is asked for.
std::optional<TrashRun> TrashRun::stored(std::string* error) {
    const fs::BoundedFile file = fs::readBoundedFile(storedPath());
    if (!file.ok()) {
        if (file.outcome != fs::BoundedFile::Outcome::missing && error) *error = storedPath() + " " + file.error;
        return std::nullopt;
    }
    const std::string& bytes = file.bytes;
    auto run = parse(bytes);
    if (!run && error) *error = storedPath() + ": not a record of a run";
    return run;
}

bool TrashRun::store(std::string* error) const {
    if (items.empty()) {
        // An empty run removes the file, and a file already absent (ENOENT) counts as success.
        if (::unlink(storedPath().c_str()) == 0 || errno == ENOENT) return true;
        if (error) *error = "could not remove " + storedPath() + ": " + std::strerror(errno);
        return false;
    }
    std::string why;
    // A non-empty run replaces the file whole through writeFileAtomically.
    if (platform::writeFileAtomically(storedPath(), serialize(), &why)) return true;
    if (error) *error = "could not save " + storedPath() + ": " + why;
    return false;
}

}  // namespace fundora::trash
