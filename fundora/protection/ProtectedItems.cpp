#include "fundora/protection/ProtectedItems.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <vector>

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "fundora/fs/UniqueFd.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/platform/VolumePath.h"
#include "fundora/protection/HomeFolders.h"

namespace fundora::protection {
namespace {

// Far more folders than any path on the volume has above it: a guard against a cycle
// of mounts, nothing more.
constexpr int kMaxDepth = 4096;

std::pair<std::uint64_t, std::uint64_t> key(const fs::ItemIdentity& id) { return {id.device, id.inode}; }

}  // namespace

void ProtectedItems::addWithAncestors(int fd) {
    const fs::ItemIdentity root = fs::identityOf(
        platform::openInVolume(platform::current()->volumeRoot, O_PATH | O_DIRECTORY).get());
    fs::UniqueFd here(::fcntl(fd, F_DUPFD_CLOEXEC, 0));
    for (int depth = 0; here && depth < kMaxDepth; ++depth) {
        const fs::ItemIdentity id = fs::identityOf(here.get());
        if (!id.known() || !folders_.insert(key(id)).second) return;  // already walked from here up
        if (root.known() && key(id) == key(root)) return;
        here = fs::UniqueFd(::openat(here.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
    }
}

ProtectedItems ProtectedItems::ofCurrentVolume() {
    ProtectedItems items;
    auto protect = [&items](const Url& folder) {
        // Followed as the Mac would follow it, inside the volume: a home that is a link
        // protects the folder it leads to.
        fs::UniqueFd fd = platform::openInVolume(folder.path, O_PATH | O_DIRECTORY);
        if (fd) items.addWithAncestors(fd.get());
    };
    auto protectHome = [&](const Url& home) {
        protect(home);
        for (const auto& below : std::vector<std::vector<std::string>>{
                 {"Library"}, {"Library", "Containers"}, {"Library", "Caches"}, {"Applications"}})
            protect(Path::append(below, home));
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
    if (platform::openInVolume(users.path, O_PATH | O_DIRECTORY))
        for (const auto& home : Path::contents(users, true, includesLinksToFolders)) protectHome(home);
    protectHome(Directory::url(Directory::user));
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

}  // namespace fundora::protection
