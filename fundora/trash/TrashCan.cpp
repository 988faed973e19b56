#include "fundora/trash/TrashCan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fundora/Directory.h"
#include "fundora/fs/MountCheck.h"
#include "fundora/fs/RemoveTree.h"
#include "fundora/fs/UniqueFd.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/settings/AtomicFile.h"
#include "fundora/volume/VolumePath.h"
#include "fundora/trash/LinkFreePath.h"
#include "fundora/trash/TrashInfo.h"

namespace fundora::trash {
namespace {

using fs::UniqueFd;

std::string trimmed(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A name that stands for one entry of a folder.
bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The Trash's folders, opened from the containment without following links.
struct OpenedTrash {
    UniqueFd files;           // where items go: <Trash>/files, or the Mac volume's .Trash itself
    UniqueFd info;            // <Trash>/info on this computer
    std::string filesPath, infoPath;
    uid_t owner = 0;          // of the home: what is made in the Trash is theirs
    gid_t group = 0;
    std::string error;        // why the Trash cannot be used, when `files` is invalid
};

// Gives a file or folder made here, open as `fd`, to the home's owner. Done on the
// descriptor, so it is the object just made, whatever happens to its name meanwhile.
bool giveToOwner(int fd, const OpenedTrash& trash) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    if (st.st_uid == trash.owner && st.st_gid == trash.group) return true;
    return ::fchown(fd, trash.owner, trash.group) == 0;
}

// Opens the folder `name` in `parent`, not following a link; when it is missing and
// `make` is set, makes it with mode 0700 for the home's owner.
UniqueFd openOrMake(int parent, const std::string& name, const std::string& path, bool make, OpenedTrash& trash) {
    UniqueFd fd(::openat(parent, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd) return fd;
    const int error = errno;
    struct stat st {};
    if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) {
        trash.error = path + " is a symbolic link; a Trash is not used through a link";
        return {};
    }
    if (error != ENOENT || !make) {
        trash.error = path + ": " + std::strerror(error);
        return {};
    }
    if (::mkdirat(parent, name.c_str(), 0700) != 0) {
        if (errno == EEXIST) return openOrMake(parent, name, path, false, trash);
        trash.error = path + " could not be made: " + std::strerror(errno);
        return {};
    }
    fd = UniqueFd(::openat(parent, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        trash.error = path + ": " + std::strerror(errno);
        return {};
    }
    if (!giveToOwner(fd.get(), trash) || ::fchmod(fd.get(), 0700) != 0) {
        const int why = errno;
        ::unlinkat(parent, name.c_str(), AT_REMOVEDIR);
        trash.error = path + " could not be given to the home's owner: " + std::strerror(why);
        return {};
    }
    return fd;
}

// Opens the Trash `can` below the containment, making what is missing when `make` is
// set. The home must exist; only the Trash's own folders are made.
OpenedTrash openTrash(const TrashCan& can, const Containment& containment, bool make) {
    OpenedTrash trash;
    const bool freedesktop = can.kind == TrashCan::Kind::freedesktop;
    const std::vector<std::string> own =
        freedesktop ? std::vector<std::string>{".local", "share", "Trash"} : std::vector<std::string>{".Trash"};
    const std::string folder = trimmed(can.folder);
    auto names = namesBelow(containment.hostPath, folder);
    std::vector<std::string> home = names ? std::move(*names) : std::vector<std::string>{};
    if (home.size() < own.size() || !std::equal(own.rbegin(), own.rend(), home.rbegin())) {
        trash.error = folder + " is not a home's Trash inside " + containment.hostPath;
        return trash;
    }
    home.resize(home.size() - own.size());
    LinkFreeOpen reached = openFoldersBelow(containment.folder.get(), containment.hostPath, home);
    if (!reached.fd) {
        trash.error = reached.reason();
        return trash;
    }
    struct stat st {};
    if (::fstat(reached.fd.get(), &st) != 0) {
        trash.error = std::strerror(errno);
        return trash;
    }
    trash.owner = st.st_uid;
    trash.group = st.st_gid;
    std::string path = folder.substr(0, folder.size() - (freedesktop ? 19 : 7));  // the home
    UniqueFd here = std::move(reached.fd);
    for (const auto& name : own) {
        path += "/" + name;
        here = openOrMake(here.get(), name, path, make, trash);
        if (!here) return trash;
    }
    if (!freedesktop) {
        trash.files = std::move(here);
        trash.filesPath = folder;
        return trash;
    }
    UniqueFd files = openOrMake(here.get(), "files", folder + "/files", make, trash);
    if (!files) return trash;
    trash.info = openOrMake(here.get(), "info", folder + "/info", make, trash);
    if (!trash.info) return trash;
    trash.files = std::move(files);
    trash.filesPath = folder + "/files";
    trash.infoPath = folder + "/info";
    return trash;
}

std::string candidateName(const std::string& name, int k) {
    return k == 1 ? name : name + " " + std::to_string(k);
}

// The original place a .trashinfo in `info` names; none when it is missing, not a
// plain file, larger than any record, or names none.
std::optional<std::string> recordedPlace(int info, const std::string& name) {
    constexpr off_t kMaxRecord = 64 * 1024;
    UniqueFd fd(::openat(info, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxRecord) return std::nullopt;
    std::string text(static_cast<std::size_t>(kMaxRecord) + 1, '\0');
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::read(fd.get(), text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    if (done > static_cast<std::size_t>(kMaxRecord)) return std::nullopt;
    text.resize(done);
    return trashInfoPath(text);
}

constexpr int kMaxCandidates = 1000;

}  // namespace

TrashCan TrashCan::forCurrentHome() {
    const std::string home = Directory::path(Directory::user);
    if (platform::current()->source == platform::Source::thisComputer)
        return {TrashCan::Kind::freedesktop, home + "/.local/share/Trash"};
    return {TrashCan::Kind::macVolume, Directory::path(Directory::trash)};
}

MoveOutcome moveToTrash(const std::string& givenPath, const fs::ItemIdentity& scanned, std::uint64_t size,
                        const TrashCan& can, std::int64_t now) {
    MoveOutcome out;
    const auto fail = [&](std::string reason) {
        out.reason = std::move(reason);
        return out;
    };
    if (auto why = fs::refusalReason(givenPath)) return fail(*why);
    const std::string hostPath = trimmed(givenPath);
    const Containment containment = openContainment();
    if (!containment.folder) return fail(containment.error);
    auto names = namesBelow(containment.hostPath, hostPath);
    if (!names) return fail(hostPath + " is not inside " + containment.hostPath + "; left in place");
    const std::string itemName = names->back();
    names->pop_back();
    LinkFreeOpen parent = openFoldersBelow(containment.folder.get(), containment.hostPath, *names);
    if (!parent.fd) return fail(parent.reason() + "; left in place");
    const fs::ItemIdentity found = fs::identityAt(parent.fd.get(), itemName.c_str());
    if (!found.known()) return fail(std::strerror(errno));
    if (!scanned.known() || found != scanned) {
        out.changedSinceScan = true;
        return fail(std::string(fs::kChangedSinceScan) + "; left in place");
    }

    const bool freedesktop = can.kind == TrashCan::Kind::freedesktop;
    OpenedTrash trash = openTrash(can, containment, true);
    if (!trash.files) return fail("the Trash cannot be used: " + trash.error);
    // The same file system is what makes a move a rename; a rename across mounts
    // fails by itself (EXDEV), this says so before anything is written.
    fs::Placement from, to;
    if (!fs::placementOf(parent.fd.get(), from) || !fs::placementOf(trash.files.get(), to))
        return fail(std::strerror(errno));
    if (from.st.st_dev != to.st.st_dev) return fail(kOtherFileSystem);

    for (int k = 1; k <= kMaxCandidates; ++k) {
        const std::string name = candidateName(itemName, k);
        std::string infoName;
        if (freedesktop) {
            // The record first, made exclusively: it reserves the name in the Trash.
            infoName = name + ".trashinfo";
            UniqueFd record(::openat(trash.info.get(), infoName.c_str(),
                                     O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!record && errno == EEXIST) continue;
            if (!record) return fail("the Trash's record could not be written: " + std::string(std::strerror(errno)));
            if (!giveToOwner(record.get(), trash) || !platform::writeAll(record.get(), trashInfoText(hostPath, now)) ||
                ::fsync(record.get()) != 0) {
                const int error = errno;
                ::unlinkat(trash.info.get(), infoName.c_str(), 0);
                return fail("the Trash's record could not be written: " + std::string(std::strerror(error)));
            }
        }
        const auto dropRecord = [&] {
            if (freedesktop) ::unlinkat(trash.info.get(), infoName.c_str(), 0);
        };
        if (::renameat2(parent.fd.get(), itemName.c_str(), trash.files.get(), name.c_str(), RENAME_NOREPLACE) != 0) {
            const int error = errno;
            dropRecord();
            if (error == EEXIST) continue;
            if (error == EXDEV) return fail(kOtherFileSystem);
            if (error == EBUSY) return fail("a file system is mounted here; left in place");
            return fail(std::strerror(error));
        }
        // What went is what was checked; anything swapped in at that moment goes back.
        if (fs::identityAt(trash.files.get(), name.c_str()) != scanned) {
            ::renameat2(trash.files.get(), name.c_str(), parent.fd.get(), itemName.c_str(), RENAME_NOREPLACE);
            dropRecord();
            out.changedSinceScan = true;
            return fail(std::string(fs::kChangedSinceScan) + "; left in place");
        }
        TrashedItem moved;
        moved.originalPath = hostPath;
        moved.trashedPath = trash.filesPath + "/" + name;
        if (freedesktop) moved.infoPath = trash.infoPath + "/" + infoName;
        moved.identity = scanned;
        moved.folderIdentity = fs::identityOf(parent.fd.get());
        moved.size = size;
        out.moved = std::move(moved);
        return out;
    }
    return fail("no free name in the Trash");
}

std::optional<std::string> putBack(const TrashedItem& item, const TrashCan& can,
                                   const protection::ProtectedItems& protectedItems) {
    const Containment containment = openContainment();
    if (!containment.folder) return containment.error + "; left in the Trash";
    OpenedTrash trash = openTrash(can, containment, false);
    if (!trash.files) return "the Trash cannot be used: " + trash.error + "; nothing moved";

    // What the record says is judged first: only an item directly in this Trash, with
    // the record its Trash keeps for it, goes back, and only below the containment.
    const std::string prefix = trash.filesPath + "/";
    const std::string name = item.trashedPath.compare(0, prefix.size(), prefix) == 0
                                 ? item.trashedPath.substr(prefix.size())
                                 : std::string();
    if (!plainName(name))
        return item.trashedPath + " is not an item of the Trash " + trash.filesPath + "; nothing moved";
    const bool freedesktop = can.kind == TrashCan::Kind::freedesktop;
    const std::string infoName = name + ".trashinfo";
    if (freedesktop ? item.infoPath != trash.infoPath + "/" + infoName : !item.infoPath.empty())
        return "its record " + (item.infoPath.empty() ? std::string("(none)") : item.infoPath) +
               " is not the Trash's own record of it; nothing moved";
    auto place = namesBelow(containment.hostPath, item.originalPath);
    if (!place) return "its place is not inside " + containment.hostPath + "; nothing moved";
    if (!item.identity.known()) return std::string("recorded without its identity; left in the Trash");
    if (!item.folderIdentity.known()) return std::string(kNoFolderIdentity);

    const fs::ItemIdentity there = fs::identityAt(trash.files.get(), name.c_str());
    if (!there.known()) return std::string("not in the Trash any more");
    if (there != item.identity) return std::string(kNotTheMovedItem);
    if (protectedItems.covers(there)) return std::string(protection::kProtectedReason) + "; not moved";
    if (freedesktop && recordedPlace(trash.info.get(), infoName) != item.originalPath)
        return "its record " + item.infoPath + " is missing or names another place; left in the Trash";

    const std::string placeName = place->back();
    place->pop_back();
    LinkFreeOpen to = openFoldersBelow(containment.folder.get(), containment.hostPath, *place);
    if (!to.fd) return "the folder it was in cannot be reached: " + to.reason() + "; left in the Trash";
    if (fs::identityOf(to.fd.get()) != item.folderIdentity)
        return std::string("the folder it was in is not the folder it was moved from; left in the Trash");
    if (::renameat2(trash.files.get(), name.c_str(), to.fd.get(), placeName.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) return std::string(kPlaceTaken);
        return std::string(std::strerror(errno)) + "; left in the Trash";
    }
    // What arrived is what was checked; anything swapped in at that moment goes back.
    if (fs::identityAt(to.fd.get(), placeName.c_str()) != item.identity) {
        ::renameat2(to.fd.get(), placeName.c_str(), trash.files.get(), name.c_str(), RENAME_NOREPLACE);
        return std::string(kNotTheMovedItem);
    }
    if (freedesktop) ::unlinkat(trash.info.get(), infoName.c_str(), 0);
    return std::nullopt;
}

}  // namespace fundora::trash
