/*
 * Answers whether a Flatpak application, a snap or a path is present, using only the file system
 * and the Flatpak catalogue. The Flatpak and snap answers come as closures: the catalogue is read
 * once when flatpakPresence() runs, while the snap question looks again on each call. Names and
 * ids are validated before anything is looked up. Every question can answer unknown: any failure
 * other than a clear ENOENT (or ENOTDIR) gives unknown, or gone is never claimed.
 */
#include "purgora/finders/OwnerPresence.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <unordered_set>

#include "fundora/flatpak/FlatpakCatalogue.h"

namespace purgora {
namespace {

// "/usr/bin/x" passes. "/", "/a/", "/a//b", "/a/./b" and "/a/../b" fail, so a path is judged only
// in one spelling.
bool isCanonicalAbsolute(const std::string& path) {
    if (path.size() < 2 || path.front() != '/' || path.back() == '/') return false;
    std::size_t start = 1;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (name.empty() || name == "." || name == "..") return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// Lets unique_ptr close the folder on every return path.
struct DirCloser {
    void operator()(DIR* d) const { ::closedir(d); }
};

enum class Listing { holds, empty, missing, unreadable };

// Whether the folder holds an entry accepted by `accepts` (all when none given).
Listing folderHolds(const std::string& folder, const std::function<bool(const std::string&)>& accepts = {}) {
    std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
    // errno is read right after opendir. A missing folder, or a path through a non-folder, is
    // missing; any other failure is unreadable.
    if (!dir) return errno == ENOENT || errno == ENOTDIR ? Listing::missing : Listing::unreadable;
    // readdir returns null both at the end and on error, and sets errno only on error. Clearing it
    // first tells the two apart.
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (name == "." || name == "..") continue;
        if (!accepts || accepts(name)) return Listing::holds;
        // Cleared again after the callback, which may have changed errno.
        errno = 0;
    }
    return errno == 0 ? Listing::empty : Listing::unreadable;
}

enum class Existence { exists, missing, unknown };
// lstat does not follow links, so a dangling link counts as existing.
Existence lexists(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) return Existence::exists;
    return errno == ENOENT ? Existence::missing : Existence::unknown;
}

}  // namespace

// 1 to 255 characters, in dot-separated elements of ASCII letters, digits, "_" and "-", with no
// element empty and at least three of them. "org.example.App" passes; "org.example", "a..b.c",
// ".a.b.c" and "a.b.c." fail, because previous starts as '.'.
bool isFlatpakAppId(const std::string& id) {
    if (id.empty() || id.size() > 255) return false;
    int elements = 1;
    char previous = '.';
    for (char c : id) {
        if (c == '.') {
            if (previous == '.') return false;
            ++elements;
        } else if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                     c == '-')) {
            return false;
        }
        previous = c;
    }
    return previous != '.' && elements >= 3;
}

// The base before the first "_" has 1 to 40 lowercase letters, digits or hyphens, with no hyphen
// at either end. An optional key after it has 1 to 10 lowercase letters or digits. "foo_bar2"
// passes; "Foo", "foo_", "-foo" and "foo_a_b" fail.
bool isSnapName(const std::string& name) {
    const std::size_t underscore = name.find('_');
    const std::string base = name.substr(0, underscore);
    if (base.empty() || base.size() > 40 || base.front() == '-' || base.back() == '-') return false;
    for (char c : base)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    if (underscore == std::string::npos) return true;
    const std::string key = name.substr(underscore + 1);
    if (key.empty() || key.size() > 10) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
    return true;
}

PresenceQuestion flatpakPresence() {
    auto catalogue = fundora::flatpak::FlatpakCatalogue::read();
    // If any installation could not be read, every id answers unknown, since absence cannot be
    // proven.
    if (!catalogue.unreadable.empty()) return [](const std::string&) { return Presence::unknown; };
    // The set is shared, so copies of the returned function use one set.
    auto ids = std::make_shared<std::unordered_set<std::string>>();
    for (const auto& app : catalogue.apps) ids->insert(app.id);
    return [ids](const std::string& id) {
        if (!isFlatpakAppId(id)) return Presence::unknown;
        return ids->count(id) ? Presence::installed : Presence::notInstalled;
    };
}

PresenceQuestion snapPresenceBelow(const std::string& systemRoot) {
    std::string root = systemRoot;
    while (!root.empty() && root.back() == '/') root.pop_back();
    return [root](const std::string& name) {
        if (!isSnapName(name)) return Presence::unknown;
        const Existence mounts = lexists(root + "/snap");
        const Existence snapd = lexists(root + "/var/lib/snapd");
        if (mounts == Existence::unknown || snapd == Existence::unknown) return Presence::unknown;
        // snapd purged: nothing of it is installed any more.
        if (mounts == Existence::missing && snapd == Existence::missing) return Presence::notInstalled;
        bool unreadable = false;
        const std::string prefix = name + "_";
        // Matches "<name>_<something>.snap": the length test leaves at least one character between
        // the prefix and the suffix, so "foo_.snap" fails and "foo_12.snap" passes.
        const Listing files = folderHolds(root + "/var/lib/snapd/snaps", [&](const std::string& entry) {
            return entry.size() > prefix.size() + 5 && entry.compare(0, prefix.size(), prefix) == 0 &&
                   entry.compare(entry.size() - 5, 5, ".snap") == 0;
        });
        if (files == Listing::holds) return Presence::installed;
        unreadable |= files == Listing::unreadable;
        // A non-empty folder named for the snap under either mount place also counts as installed.
        for (const char* place : {"/snap/", "/var/lib/snapd/snap/"}) {
            const Listing mounted = folderHolds(root + place + name);
            if (mounted == Listing::holds) return Presence::installed;
            unreadable |= mounted == Listing::unreadable;
        }
        // notInstalled only when every place was read; one unreadable place makes the answer
        // unknown.
        return unreadable ? Presence::unknown : Presence::notInstalled;
    };
}

// False only on a confirmed ENOENT. An existing marker or any other lstat failure counts as out of
// sight.
bool hostOutOfSight(const std::string& marker) {
    struct stat st {};
    return ::lstat(marker.c_str(), &st) == 0 || errno != ENOENT;
}

PathPresence pathPresence(const std::string& absolutePath) {
    // hostOutOfSight() is called with the default marker of its declaration. When that marker is
    // present, every path answers unknown.
    if (!isCanonicalAbsolute(absolutePath) || hostOutOfSight()) return PathPresence::unknown;
    struct stat st {};
    // lstat, so a dangling link still counts as present.
    if (::lstat(absolutePath.c_str(), &st) == 0) return PathPresence::present;
    // ENOTDIR means a component of the path is not a folder.
    if (errno == ENOTDIR) return PathPresence::folderMissing;
    if (errno != ENOENT) return PathPresence::unknown;
    // The parent folder: "/opt/x/run" gives "/opt/x", and "/run" gives "/" because the max keeps
    // at least one character.
    const std::string folder = absolutePath.substr(0, std::max<std::size_t>(absolutePath.rfind('/'), 1));
    // stat follows links, so a link to a folder counts as the folder. An existing non-folder
    // parent means folderMissing.
    if (::stat(folder.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? PathPresence::gone : PathPresence::folderMissing;
    return errno == ENOENT || errno == ENOTDIR ? PathPresence::folderMissing : PathPresence::unknown;
}

}  // namespace purgora
