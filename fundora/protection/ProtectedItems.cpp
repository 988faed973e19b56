#include "fundora/protection/ProtectedItems.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <memory>
#include <optional>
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

}  // namespace

bool ProtectedItems::addOtherHome(int usersFd, const std::string& name) {
    // What lies inside another user's home is refused by insideAnotherHome(), which
    // walks up from an item to the home: the home's identity is all that is needed of
    // it. Only what a link in it leads to lies outside it, so only a Library that is a
    // link (rare) needs the caller's resolver-based walk; a missing Library is looked
    // up as a Mac would (case-insensitively), which costs a listing of the home.
    fs::UniqueFd home(::openat(usersFd, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!home) return false;
    const fs::ItemIdentity id = fs::identityOf(home.get());
    if (!id.known()) return false;
    std::string library = "Library";
    struct stat st {};
    if (::fstatat(home.get(), library.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) return false;
        library = entryLike(home.get(), "Library");
        if (library.empty() && errno != ENOENT) return false;
        if (!library.empty() && ::fstatat(home.get(), library.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    }
    if (!library.empty() && S_ISLNK(st.st_mode)) return false;
    folders_.insert(key(id));
    homes_.insert(key(id));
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
        // The system folders the finders read, wherever the system root puts them.
        const auto context = platform::current();
        for (const char* folder : {"/snap", "/var/lib/snapd", "/var/lib/flatpak", "/run/user"})
            protect(Url(context->systemPath(folder), true));
        protect(Url(context->flatpak.systemDir, true));
        if (!context->systemRoot.empty() && context->systemRoot != "/") {
            protect(Url(context->systemRoot, true));
            fs::UniqueFd fd(::open(context->systemRoot.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (const fs::ItemIdentity id = fd ? fs::identityOf(fd.get()) : fs::ItemIdentity{}; id.known())
                items.systemRoot_ = key(id);
        }
        return items;
    }
    const Url users(platform::current()->hostPath("/Users"), true);
    protect(users);
    // One listing of /Users. A home that is a link is resolved as the Mac would follow
    // it: its target is someone's home, and is protected with its Library.
    if (fs::UniqueFd usersFd = platform::openInVolume(users.path, O_RDONLY | O_DIRECTORY | O_NONBLOCK)) {
        fs::UniqueFd listing(::dup(usersFd.get()));
        DIR* dir = listing ? ::fdopendir(listing.get()) : nullptr;
        if (dir) listing.release();
        std::unique_ptr<DIR, int (*)(DIR*)> owner(dir, [](DIR* d) { return d ? ::closedir(d) : 0; });
        while (const dirent* entry = dir ? ::readdir(dir) : nullptr) {
            const std::string name = entry->d_name;
            if (name == "." || name == ".." || (entry->d_type != DT_DIR && entry->d_type != DT_LNK &&
                                                entry->d_type != DT_UNKNOWN))
                continue;
            if (entry->d_type == DT_LNK || !items.addOtherHome(usersFd.get(), name))
                protectHome(users.appending(name, true));
        }
    }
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

bool ProtectedItems::insideSystemRoot(const Url& url) const {
    if (systemRoot_ == std::pair<std::uint64_t, std::uint64_t>{}) return false;
    const fs::UniqueFd folder = platform::openParentInVolume(url.path).folder;
    return folder && folderInsideSystemRoot(folder.get());
}

bool ProtectedItems::folderInsideSystemRoot(int folderFd) const {
    if (systemRoot_ == std::pair<std::uint64_t, std::uint64_t>{}) return false;
    fs::UniqueFd here(::openat(folderFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    for (int depth = 0; here && depth < kMaxDepth; ++depth) {
        const fs::ItemIdentity id = fs::identityOf(here.get());
        if (!id.known()) return false;
        if (key(id) == systemRoot_) return true;
        fs::UniqueFd up(::openat(here.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (up && key(fs::identityOf(up.get())) == key(id)) return false;  // "/" reached
        here = std::move(up);
    }
    return false;
}

bool ProtectedItems::insideAnotherHome(const Url& url) const {
    if (homes_.empty()) return false;
    const fs::UniqueFd folder = platform::openParentInVolume(url.path).folder;
    return folder && folderInsideAnotherHome(folder.get(), fs::identityOf(folder.get()));
}

bool ProtectedItems::folderInsideAnotherHome(int folderFd, const fs::ItemIdentity& folder) const {
    if (homes_.empty()) return false;
    auto known = [this](const std::pair<std::uint64_t, std::uint64_t>& k) -> std::optional<bool> {
        if (k == ownHome_ || k == root_) return false;
        if (homes_.count(k)) return true;
        std::lock_guard lock(walked_->mutex);
        const auto it = walked_->insideAnotherHome.find(k);
        if (it == walked_->insideAnotherHome.end()) return std::nullopt;
        return it->second;
    };
    // Walked up through "..": the folders above as they are, whatever path led here.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> passed;
    fs::UniqueFd above;
    int here = folderFd;
    fs::ItemIdentity id = folder;
    std::optional<bool> answer;
    for (int depth = 0; depth < kMaxDepth; ++depth) {
        if (!id.known()) return false;
        if ((answer = known(key(id)))) break;
        passed.push_back(key(id));
        above = fs::UniqueFd(::openat(here, "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (!above) return false;
        here = above.get();
        id = fs::identityOf(here);
    }
    if (!answer) return false;  // neither a home nor the root reached: judged again next time
    std::lock_guard lock(walked_->mutex);
    for (const auto& k : passed) walked_->insideAnotherHome.emplace(k, *answer);
    return *answer;
}

const char* ProtectedItems::refusal(const fs::ItemIdentity& item, int folderFd, const fs::ItemIdentity& folder) const {
    if (covers(item)) return kProtectedReason;
    if (folderInsideAnotherHome(folderFd, folder)) return kOtherHomeReason;
    return folderInsideSystemRoot(folderFd) ? kSystemRootReason : nullptr;
}

const char* ProtectedItems::refusal(const Url& url) const {
    if (covers(url)) return kProtectedReason;
    if (insideAnotherHome(url)) return kOtherHomeReason;
    return insideSystemRoot(url) ? kSystemRootReason : nullptr;
}

}  // namespace fundora::protection
