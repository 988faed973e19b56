/*
 * Turns one statx call into a Placement: a struct stat rebuilt from the statx fields, plus the
 * mount id, the mount-root flag and the identity. placementOf and placementAt share fill, and
 * isOtherMount compares two placements.
 */
#include "fundora/fs/MountCheck.h"

#include <fcntl.h>
#include <sys/sysmacros.h>

namespace fundora::fs {
namespace {

bool fill(int dirfd, const char* name, int flags, Placement& out) {
    struct statx sx {};
    // AT_STATX_SYNC_AS_STAT asks for the same freshness plain stat gives.
    if (::statx(dirfd, name, flags | AT_STATX_SYNC_AS_STAT, kPlacementMask, &sx) != 0) return false;
    out = placementFrom(sx);
    return true;
}

}  // namespace

Placement placementFrom(const struct statx& sx) {
    Placement out;
    struct stat& st = out.st;
    st = {};
    st.st_dev = makedev(sx.stx_dev_major, sx.stx_dev_minor);
    st.st_ino = sx.stx_ino;
    st.st_mode = sx.stx_mode;
    st.st_nlink = sx.stx_nlink;
    st.st_uid = sx.stx_uid;
    st.st_gid = sx.stx_gid;
    st.st_rdev = makedev(sx.stx_rdev_major, sx.stx_rdev_minor);
    st.st_size = static_cast<off_t>(sx.stx_size);
    st.st_blksize = sx.stx_blksize;
    st.st_blocks = static_cast<blkcnt_t>(sx.stx_blocks);
    st.st_atim = {sx.stx_atime.tv_sec, sx.stx_atime.tv_nsec};
    st.st_mtim = {sx.stx_mtime.tv_sec, sx.stx_mtime.tv_nsec};
    st.st_ctim = {sx.stx_ctime.tv_sec, sx.stx_ctime.tv_nsec};
    // 0 when statx did not return STATX_MNT_ID; isOtherMount then ignores mount ids.
    out.mountId = (sx.stx_mask & STATX_MNT_ID) ? sx.stx_mnt_id : 0;
    out.identity = identityFrom(sx);
    // True only when the file system reports the attribute as supported and set.
    out.mountRoot = (sx.stx_attributes_mask & STATX_ATTR_MOUNT_ROOT) && (sx.stx_attributes & STATX_ATTR_MOUNT_ROOT);
    return out;
}

bool placementOf(int fd, Placement& out) { return fill(fd, "", AT_EMPTY_PATH, out); }

bool placementAt(int dirfd, const char* name, Placement& out) {
    return fill(dirfd, name, AT_SYMLINK_NOFOLLOW, out);
}

bool isOtherMount(const Placement& outer, const Placement& inner) {
    // A mount root or a different device decides at once; otherwise mount ids decide when both are
    // known. Inner id 40 against outer 25 on one device is another mount; with either id 0 it is
    // not.
    if (inner.mountRoot || inner.st.st_dev != outer.st.st_dev) return true;
    return inner.mountId != 0 && outer.mountId != 0 && inner.mountId != outer.mountId;
}

}  // namespace fundora::fs
