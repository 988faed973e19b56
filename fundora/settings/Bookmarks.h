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
//
// Access is an object, not a path: startAccessing() takes what resolve() returned and
// hands back an Access whose lifetime is the access (released when it is destroyed).
// Here access is the folder's own permissions and the handle holds the path; a macOS
// backend keeps the security-scoped URL that resolution returned in Resolved and in
// Access (startAccessingSecurityScopedResource works only on that URL object, never on
// one rebuilt from the path) and stops accessing it when the Access goes.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "fundora/Url.h"

namespace fundora::platform::Bookmarks {

using Data = std::vector<std::uint8_t>;

std::optional<Data> create(const Url& folder);
// The folder a bookmark names, read from the data alone (no file-system access);
// none for data that is not a bookmark of ours.
std::optional<Url> folderOf(const Data& data);

// What resolution found: the folder's path (for display and comparison) and whether the
// path now holds another folder.
struct Resolved {
    Url url;
    bool stale = false;
};
std::optional<Resolved> resolve(const Data& data);

// Access to one resolved folder, held while this object lives. Move-only: the access
// has one owner, and moving the object moves the access.
class Access {
public:
    Access(Access&&) noexcept = default;
    Access& operator=(Access&&) noexcept = default;
    Access(const Access&) = delete;
    Access& operator=(const Access&) = delete;
    ~Access() = default;

    // The folder accessed, as resolution named it.
    const Url& folder() const { return folder_; }

private:
    friend std::optional<Access> startAccessing(const Resolved& resolved);
    explicit Access(Url folder) : folder_(std::move(folder)) {}
    Url folder_;
};

// Starts access to a resolved folder: none when it is stale, or cannot be read and
// entered.
std::optional<Access> startAccessing(const Resolved& resolved);

}  // namespace fundora::platform::Bookmarks
