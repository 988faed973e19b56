#include "fundora/protection/ProtectedItems.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "fundora/fs/UniqueFd.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/volume/Unicode.h"
#include "fundora/volume/VolumePath.h"
#include "fundora/protection/HomeFolders.h"

namespace fundora::protection {
namespace {

// Far more folders than any path on the volume has above it: a guard against a cycle
// of mounts, nothing more.
constexpr int kMaxDepth = 4096;

std::pair<std::uint64_t, std::uint64_t> key(const fs::ItemIdentity& id) { return {id.device, id.inode}; }

}  // namespace

void ProtectedItems::addWithAncestors(fs::UniqueFd folder, const fs::ItemIdentity& root) {
    fs::UniqueFd here = std::move(folder);
    for (int depth = 0; here && depth < kMaxDepth; ++depth) {
        const fs::ItemIdentity id = fs::identityOf(here.get());
        if (!id.known() || !folders_.insert(key(id)).second) return;  // already walked from here up
        if (root.known() && key(id) == key(root)) return;
        here = fs::UniqueFd(::openat(here.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
}

namespace {

// The entry of an open folder a Mac would take for a name missing as written: the
// first (by byte order) that matches it case-insensitively; "" (errno ENOENT) when none.
std::string entryLike(int dirfd, const std::string& name) {
    fs::UniqueFd listing(::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    DIR* dir = listing ? ::fdopendir(listing.get()) : nullptr;
    if (!dir) return {};
    listing.release();
    std::unique_ptr<DIR, int (*)(DIR*)> owner(dir, ::closedir);
    const std::string key = platform::Unicode::foldedKey(name);
    std::string best;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string candidate = entry->d_name;
        if (candidate == "." || candidate == ".." || platform::Unicode::foldedKey(candidate) != key) continue;
        if (best.empty() || candidate < best) best = candidate;
    }
    if (best.empty()) errno = ENOENT;
    return best;
}

// What stands where a Mac would look for `name` in an open folder.
enum class Found { folder, nothing, other };  // other: a link, a file, or unreadable

// The real folder a Mac would take for `name` in the open folder, opened (O_PATH): the
// name as written costs one open; only a miss costs a listing.
Found realFolder(int dirfd, const std::string& name, fs::UniqueFd& fd) {
    auto open = [&](const std::string& entry) {
        fd = fs::UniqueFd(::openat(dirfd, entry.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        return fd ? Found::folder : errno == ENOENT ? Found::nothing : Found::other;
    };
    const Found asWritten = open(name);
    if (asWritten != Found::nothing) return asWritten;
    const std::string entry = entryLike(dirfd, name);
    if (entry.empty()) return errno == ENOENT ? Found::nothing : Found::other;
    return open(entry) == Found::folder ? Found::folder : Found::other;
}

}  // namespace

bool ProtectedItems::addRealHome(int usersFd, const std::string& name) {
    // Each folder is opened relative to the one that holds it, so the folders above it
    // are already in the set: no walk up is needed. Anything but a real folder or
    // nothing (a link on the way, a folder this user may not search) is left to the
    // caller's resolver-based walk.
    fs::UniqueFd home, library, containers, caches, applications;
    if (realFolder(usersFd, name, home) != Found::folder) return false;
    const Found lib = realFolder(home.get(), "Library", library);
    if (lib == Found::other) return false;
    if (lib == Found::folder && (realFolder(library.get(), "Containers", containers) == Found::other ||
                                 realFolder(library.get(), "Caches", caches) == Found::other))
        return false;
    if (realFolder(home.get(), "Applications", applications) == Found::other) return false;
    if (const fs::ItemIdentity id = fs::identityOf(home.get()); id.known()) homes_.insert(key(id));
    for (const fs::UniqueFd* fd : {&home, &library, &containers, &caches, &applications}) {
        if (!*fd) continue;
        const fs::ItemIdentity id = fs::identityOf(fd->get());
        if (id.known()) folders_.insert(key(id));
    }
    return true;
}

ProtectedItems ProtectedItems::ofCurrentVolume() {
    ProtectedItems items;
    // Taken once: every walk up stops there.
    const fs::ItemIdentity rootIdentity = fs::identityOf(
        platform::openInVolume(platform::current()->volumeRoot, O_PATH | O_DIRECTORY).get());
    // True when the folder is there (then protected); errno says why not.
    auto protect = [&items, &rootIdentity](const Url& folder) {
        // Followed as the Mac would follow it, inside the volume: a home that is a link
        // protects the folder it leads to.
        fs::UniqueFd fd = platform::openInVolume(folder.path, O_PATH | O_DIRECTORY);
        if (!fd) return false;
        items.addWithAncestors(std::move(fd), rootIdentity);
        return true;
    };
    static const std::vector<std::vector<std::string>> kInHome = {
        {"Library"}, {"Library", "Containers"}, {"Library", "Caches"}, {"Applications"}};
    auto protectHome = [&](const Url& home) {
        protect(home);
        if (fs::UniqueFd fd = platform::openInVolume(home.path, O_PATH | O_DIRECTORY)) {
            const fs::ItemIdentity id = fs::identityOf(fd.get());
            if (id.known()) items.homes_.insert(key(id));
        }
        for (const auto& below : kInHome) {
            // The name as written costs one open; only a name missing as written is looked
            // up as a Mac would (case-insensitively), which costs a listing.
            Url exact = home;
            for (const auto& component : below) exact = exact.appending(component, true);
            if (protect(exact) || errno != ENOENT) continue;
            const Url resolved = Path::append(below, home);
            if (resolved.path != exact.path) protect(resolved);
        }
    };
    const std::string root = platform::current()->volumeRoot;
    protect(Url(root, true));
    if (platform::current()->source == platform::Source::thisComputer) {
        // The home and every folder a finder lists in it, each with the folders between
        // it and the home (and above the home, up to the root).
        const Url home = Directory::url(Directory::user);
        protect(home);
        for (const auto& listed : listedHomeFolders()) protect(Path::append(listed, home));
        return items;
    }
    const Url users(platform::current()->hostPath("/Users"), true);
    protect(users);
    // A home that is a link is listed too: its target is someone's home.
    if (fs::UniqueFd usersFd = platform::openInVolume(users.path, O_PATH | O_DIRECTORY))
        for (const auto& home : Path::contents(users, true, includesLinksToFolders))
            if (!items.addRealHome(usersFd.get(), home.lastPathComponent())) protectHome(home);
    protectHome(Directory::url(Directory::user));
    if (fs::UniqueFd own = platform::openInVolume(Directory::path(Directory::user), O_PATH | O_DIRECTORY))
        items.ownHome_ = key(fs::identityOf(own.get()));
    items.root_ = key(rootIdentity);
    protect(Directory::url(Directory::library));
    protect(Directory::url(Directory::containers));
    protect(Directory::url(Directory::caches));
    protect(Directory::url(Directory::applications));
    return items;
}

bool ProtectedItems::covers(const fs::ItemIdentity& identity) const {
    return identity.known() && folders_.count(key(identity)) > 0;
}

bool ProtectedItems::covers(const Url& url) const { return covers(Path::identity(url)); }

bool ProtectedItems::insideAnotherHome(const Url& url) const {
    if (homes_.empty()) return false;
    fs::UniqueFd here = platform::openParentInVolume(url.path).folder;
    for (int depth = 0; here && depth < kMaxDepth; ++depth) {
        const fs::ItemIdentity id = fs::identityOf(here.get());
        if (!id.known()) return false;
        const auto k = key(id);
        if (k == ownHome_ || k == root_) return false;
        if (homes_.count(k)) return true;
        here = fs::UniqueFd(::openat(here.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
    return false;
}

}  // namespace fundora::protection
