#pragma once
// Deletes a file, a link or a whole folder tree, safely:
// - the item is reached through its parent folder, opened inside the volume, and is
//   itself opened relative to that folder without following a link;
// - a link is removed as a link and its target never touched, wherever it stands;
// - every folder is opened relative to its parent without following links, so a
//   folder swapped for a link during the deletion cannot redirect it elsewhere;
// - a mount point inside the tree is not entered, and an item that is itself a mount
//   point is left; both are reported (bind mounts of the same file system included);
// - deep trees work with a bounded number of open descriptors;
// - a failure does not stop the deletion: the rest of the tree still goes.
// removeScanned() deletes an item only while it is still the object a scan listed.
// A caller's check (a protected-items wall) is asked before anything of the item is
// deleted, with what the deletion holds anyway: no path is resolved again for it.
// The cost per item is one resolution of its folder from the volume root, and for a
// folder tree what `rm -rf` does plus one status call per folder (the mount check).
// Thread-safe: no shared state.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fundora/fs/ItemIdentity.h"

namespace fundora::fs {

// The reason given for an item left in place because it is not what was scanned.
inline constexpr const char* kChangedSinceScan = "changed since the scan";

struct RemoveReport {
    bool gone = false;                  // nothing exists at the path afterwards
    bool changedSinceScan = false;      // left in place: not the object the scan listed
    std::uint64_t failureCount = 0;     // entries that could not be deleted
    std::vector<std::string> failures;  // the first few, as "path: reason"

    static constexpr std::size_t kKeptFailures = 8;
};

// Why a path must never be deleted at all (a volume root, "." or ".." as its last
// name, an empty path); nothing when it may be tried. Pure: looks at the text only.
std::optional<std::string> refusalReason(const std::string& hostPath);

// Asked once per item, before anything of it is deleted: why the item must be left
// (the reason reported), or nullptr when it may go. It is handed what the deletion
// holds: the identity of the object at the item's name (for a folder, of the folder as
// opened for emptying), the folder holding the item, open (O_PATH), and that folder's
// identity. Called on the deleting thread; it must not close the descriptor.
using RemovalCheck =
    std::function<const char*(const ItemIdentity& item, int folderFd, const ItemIdentity& folder)>;

// Deletes whatever is at the path.
RemoveReport removeTree(const std::string& hostPath, const RemovalCheck& check = {});

// Deletes the item only when it is still the object described by `scanned`: the same
// device, inode, kind and birth time. Anything else there — a replacement with the
// same name, a link, another kind of file — is left in place and reported with
// changedSinceScan and the reason kChangedSinceScan. An unknown `scanned` identity
// (nothing was there at the scan) deletes nothing.
// A scanned folder is opened at once and judged by the opened descriptor.
RemoveReport removeScanned(const std::string& hostPath, const ItemIdentity& scanned,
                           const RemovalCheck& check = {});

}  // namespace fundora::fs
