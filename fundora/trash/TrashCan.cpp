#include "fundora/trash/TrashCan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "fundora/Directory.h"
#include "fundora/fs/MountCheck.h"
#include "fundora/fs/RemoveTree.h"
#include "fundora/fs/UniqueFd.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/platform/VolumePath.h"
#include "fundora/trash/TrashInfo.h"

namespace fundora::trash {
namespace {

using fs::UniqueFd;

std::string trimmed(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Opens the folder at a host path inside the volume, making it and any missing folder
// above it (mode 0700). The last component must be a real folder, not a link.
UniqueFd openOrMakeFolder(const std::string& hostPath, int depth = 0) {
    UniqueFd fd = platform::openInVolume(hostPath, O_PATH | O_DIRECTORY | O_NOFOLLOW);
    if (fd || errno != ENOENT || depth > 16) return fd;
    platform::OpenedParent parent = platform::openParentInVolume(hostPath);
    if (!parent.folder) {
        if (errno != ENOENT) return {};
        const std::string above = hostPath.substr(0, hostPath.rfind('/'));
        if (above.empty() || !openOrMakeFolder(above, depth + 1)) return {};
        parent = platform::openParentInVolume(hostPath);
        if (!parent.folder) return {};
    }
    if (::mkdirat(parent.folder.get(), parent.name.c_str(), 0700) != 0 && errno != EEXIST) return {};
    return UniqueFd(::openat(parent.folder.get(), parent.name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

std::string candidateName(const std::string& name, int k) {
    return k == 1 ? name : name + " " + std::to_string(k);
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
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
    platform::OpenedParent parent = platform::openParentInVolume(hostPath);
    if (!parent.folder) return fail(std::strerror(errno));
    const fs::ItemIdentity found = fs::identityAt(parent.folder.get(), parent.name.c_str());
    if (!found.known()) return fail(std::strerror(errno));
    if (!scanned.known() || found != scanned) {
        out.changedSinceScan = true;
        return fail(std::string(fs::kChangedSinceScan) + "; left in place");
    }

    const bool freedesktop = can.kind == TrashCan::Kind::freedesktop;
    const std::string filesPath = freedesktop ? can.folder + "/files" : can.folder;
    UniqueFd files = openOrMakeFolder(filesPath);
    if (!files) return fail("the Trash " + filesPath + " cannot be used: " + std::strerror(errno));
    UniqueFd info;
    if (freedesktop && !(info = openOrMakeFolder(can.folder + "/info")))
        return fail("the Trash " + can.folder + "/info cannot be used: " + std::strerror(errno));
    // The same file system is what makes a move a rename; a rename across mounts
    // fails by itself (EXDEV), this says so before anything is written.
    fs::Placement from, to;
    if (!fs::placementOf(parent.folder.get(), from) || !fs::placementOf(files.get(), to)) return fail(std::strerror(errno));
    if (from.st.st_dev != to.st.st_dev) return fail(kOtherFileSystem);

    for (int k = 1; k <= kMaxCandidates; ++k) {
        const std::string name = candidateName(parent.name, k);
        std::string infoName;
        if (freedesktop) {
            // The record first, made exclusively: it reserves the name in the Trash.
            infoName = name + ".trashinfo";
            UniqueFd record(::openat(info.get(), infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
            if (!record && errno == EEXIST) continue;
            if (!record) return fail("the Trash's record could not be written: " + std::string(std::strerror(errno)));
            if (!writeAll(record.get(), trashInfoText(hostPath, now)) || ::fsync(record.get()) != 0) {
                const int error = errno;
                ::unlinkat(info.get(), infoName.c_str(), 0);
                return fail("the Trash's record could not be written: " + std::string(std::strerror(error)));
            }
        }
        const auto dropRecord = [&] {
            if (freedesktop) ::unlinkat(info.get(), infoName.c_str(), 0);
        };
        if (::renameat2(parent.folder.get(), parent.name.c_str(), files.get(), name.c_str(), RENAME_NOREPLACE) != 0) {
            const int error = errno;
            dropRecord();
            if (error == EEXIST) continue;
            if (error == EXDEV) return fail(kOtherFileSystem);
            if (error == EBUSY) return fail("a file system is mounted here; left in place");
            return fail(std::strerror(error));
        }
        // What went is what was checked; anything swapped in at that moment goes back.
        if (fs::identityAt(files.get(), name.c_str()) != scanned) {
            ::renameat2(files.get(), name.c_str(), parent.folder.get(), parent.name.c_str(), RENAME_NOREPLACE);
            dropRecord();
            out.changedSinceScan = true;
            return fail(std::string(fs::kChangedSinceScan) + "; left in place");
        }
        TrashedItem moved;
        moved.originalPath = hostPath;
        moved.trashedPath = filesPath + "/" + name;
        if (freedesktop) moved.infoPath = can.folder + "/info/" + infoName;
        moved.identity = scanned;
        moved.size = size;
        out.moved = std::move(moved);
        return out;
    }
    return fail("no free name in the Trash");
}

std::optional<std::string> putBack(const TrashedItem& item) {
    platform::OpenedParent from = platform::openParentInVolume(item.trashedPath);
    if (!from.folder) return std::string("not in the Trash any more: ") + std::strerror(errno);
    const fs::ItemIdentity there = fs::identityAt(from.folder.get(), from.name.c_str());
    if (!there.known()) return std::string("not in the Trash any more");
    if (there != item.identity) return std::string("what is in the Trash under its name is something else now");
    platform::OpenedParent to = platform::openParentInVolume(item.originalPath);
    if (!to.folder) return std::string("the folder it was in is gone: ") + std::strerror(errno);
    if (::renameat2(from.folder.get(), from.name.c_str(), to.folder.get(), to.name.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST) return std::string(kPlaceTaken);
        return std::string(std::strerror(errno)) + "; left in the Trash";
    }
    if (!item.infoPath.empty()) {
        platform::OpenedParent info = platform::openParentInVolume(item.infoPath);
        if (info.folder) ::unlinkat(info.folder.get(), info.name.c_str(), 0);
    }
    return std::nullopt;
}

}  // namespace fundora::trash
