/*
 * Builds identities from one statx call asking only for type, inode and birth time, on a
 * descriptor (empty name with AT_EMPTY_PATH) or on a name inside a folder. A failed call yields
 * the default identity with inode 0.
 */
#include "fundora/fs/ItemIdentity.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace fundora::fs {
namespace {

ItemIdentity fromStatx(int dirfd, const char* name, int flags) {
    struct statx stx {};
    // AT_SYMLINK_NOFOLLOW describes a link itself; AT_NO_AUTOMOUNT keeps the lookup from mounting
    // an automount point.
    if (::statx(dirfd, name, flags | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT, STATX_TYPE | STATX_INO | STATX_BTIME,
                &stx) != 0)
        return {};
    return identityFrom(stx);
}

}  // namespace

ItemIdentity identityFrom(const struct statx& stx) {
    ItemIdentity id;
    id.device = makedev(stx.stx_dev_major, stx.stx_dev_minor);
    id.inode = stx.stx_ino;
    id.type = stx.stx_mode & S_IFMT;
    // Set only when the file system actually returned a birth time, though it was always
    // requested.
    if (stx.stx_mask & STATX_BTIME) id.birth = BirthTime{stx.stx_btime.tv_sec, stx.stx_btime.tv_nsec};
    return id;
}

ItemIdentity identityOf(int fd) { return fd < 0 ? ItemIdentity{} : fromStatx(fd, "", AT_EMPTY_PATH); }

ItemIdentity identityAt(int dirfd, const char* name) { return fromStatx(dirfd, name, 0); }

std::string ItemIdentity::kindName() const {
    switch (type) {
        case S_IFDIR: return "folder";
        case S_IFREG: return "file";
        case S_IFLNK: return "link";
        default: return "other";
    }
}

// Inverse of kindName for folder, file and link; other or any unknown word gives 0, so a FIFO's
// kind does not come back as its type.
std::uint32_t ItemIdentity::typeNamed(const std::string& kind) {
    if (kind == "folder") return S_IFDIR;
    if (kind == "file") return S_IFREG;
    if (kind == "link") return S_IFLNK;
    return 0;
}

}  // namespace fundora::fs
