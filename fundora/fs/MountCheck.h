#pragma once
// Tells mount points apart by mount identity, not by device alone: a bind mount of the
// same file system shares the device number of the folder around it, and walking into
// it would reach whatever folder was bound there — possibly outside the volume.
// Linux: statx's stx_mnt_id and STATX_ATTR_MOUNT_ROOT; the device number as well.
// Thread-safe: no state.
#include <sys/stat.h>

#include <cstdint>

#include "fundora/fs/ItemIdentity.h"

namespace fundora::fs {

// An open file's status with where it is mounted.
struct Placement {
    struct stat st {};           // the usual status fields (device, inode, mode, times...)
    std::uint64_t mountId = 0;   // 0 when the kernel does not report it
    bool mountRoot = false;      // the file is the root of a mount (a mount point)
    ItemIdentity identity;       // from the same call (see ItemIdentity.h)
};

// What statx must be asked for a placement (basic status, birth time for the identity,
// and the mount identity).
constexpr unsigned kPlacementMask = STATX_BASIC_STATS | STATX_BTIME | STATX_MNT_ID;
// From what statx answered for kPlacementMask (or more): no system call of its own.
Placement placementFrom(const struct statx& sx);

// Of an open descriptor (O_PATH ones included). False with errno on failure.
bool placementOf(int fd, Placement& out);
// Of `name` inside the folder `dirfd`, the name itself when it is a link.
bool placementAt(int dirfd, const char* name, Placement& out);

// Whether `inner`, a folder reached below `outer`, belongs to another mount.
bool isOtherMount(const Placement& outer, const Placement& inner);

}  // namespace fundora::fs
