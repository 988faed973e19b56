#pragma once
// Bookmarks: lasting references to folders the user granted, and access to them.
// The data is our own small format: magic "RLKBM", a version byte, the folder's
// identity and its path. A macOS backend would use security-scoped bookmarks here.
//
// Identity: the file system's persistent id (statfs f_fsid, which survives a remount
// or a new device number; the device number where the file system has none), the
// inode, and — where the file system keeps them — the birth time and the inode
// generation, so that a folder deleted and made again at the same path (which may
// reuse the inode number) is another folder.
//
// Contract: creation needs an existing folder the process can read and enter; a path
// through symbolic links is stored as the folder it leads to, resolved inside the
// volume root (the links of a Mac volume mean paths on that volume) and written below
// the root as the process context names it (see VolumeRealPath.h). Resolution fails
// on data that is not ours, truncated or of an unknown version, and when nothing is at
// the path; it reports `stale` when the path now holds another folder. Thread-safe.
#include <cstdint>
#include <optional>
#include <vector>

#include "fundora/Url.h"

namespace fundora::platform::Bookmarks {

using Data = std::vector<std::uint8_t>;

std::optional<Data> create(const Url& folder);
// The folder a bookmark names, read from the data alone (no file-system access);
// none for data that is not a bookmark of ours.
std::optional<Url> folderOf(const Data& data);

struct Resolved {
    Url url;
    bool stale = false;
};
std::optional<Resolved> resolve(const Data& data);

// Starts access to a folder: succeeds when it can be read and entered.
bool startAccessing(const Url& folder);
void stopAccessing(const Url& folder);

}  // namespace fundora::platform::Bookmarks
