#pragma once
// The Mac volumes mounted on this computer, for the window's start choice: every mount
// (from /proc/self/mountinfo) whose folder holds a user's home (VolumeHomes.h: a
// "Users/<name>/Library" folder; an "Applications" folder is not required) — hfsplus, APFS through FUSE, or any file system
// holding a copy. Links on a volume are resolved inside it (volume/VolumePath.h).
// Kernel file systems (proc, sysfs, cgroup…) and automount points are not looked into.
// Read-only; thread-safe.
#include <string>
#include <string_view>
#include <vector>

namespace fundora::volumes {

struct MountedMacVolume {
    std::string mountPoint;  // host path
    std::string fileSystem;  // "hfsplus", "fuse.apfs-fuse", "ext4"…
    bool readOnly = false;   // mounted read-only (its own or its file system's options)
    // What a person calls it: the mount point's last name ("/" for the root).
    std::string name() const;
};

// The mounts a mountinfo text lists, in order, later mounts on the same folder
// replacing earlier ones; only those that hold a Mac volume.
std::vector<MountedMacVolume> macVolumesIn(std::string_view mountinfo);
// The same for this process's mounts.
std::vector<MountedMacVolume> mountedMacVolumes();

// Whether the folder holds at least one home (homesOn).
bool holdsMacVolume(const std::string& folder);

}  // namespace fundora::volumes
