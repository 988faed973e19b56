#pragma once
// Moving an item to its owner's Trash instead of deleting it, and putting it back.
//
// Which Trash: on a Mac volume the home's ".Trash" on that volume; on this computer
// the desktop's Trash of the home, "<home>/.local/share/Trash" with its "files" and
// "info" folders (the freedesktop.org Trash: each item gets info/<name>.trashinfo with
// its percent-encoded original path and the deletion date, so the file manager can
// put it back too). Missing Trash folders are made (mode 0700); a Trash folder that
// is a link is not used.
//
// A move is one rename on the same file system, so it costs nothing and copies
// nothing: an item on another file system than its Trash is refused and left where it
// is — never copied, never deleted instead. Before the move the item must still be
// the object a scan listed (as before a deletion, see fs::removeScanned); a
// replacement is left in place, "changed since the scan". An object swapped in at the
// very moment of the rename is moved straight back. A name already in the Trash gets
// " 2", " 3"... appended. Every failure leaves the item where it was, with a reason.
//
// Paths are host paths opened inside the volume of the process context (see
// platform/VolumePath.h). Thread-safe: no shared state.
#include <cstdint>
#include <optional>
#include <string>

#include "fundora/fs/ItemIdentity.h"

namespace fundora::trash {

struct TrashCan {
    enum class Kind { macVolume, freedesktop };
    Kind kind = Kind::macVolume;
    std::string folder;  // host path: <home>/.Trash, or <home>/.local/share/Trash

    // The Trash of the process context's home, by its source.
    static TrashCan forCurrentHome();
};

// One item in the Trash, with what it takes to put it back.
struct TrashedItem {
    std::string originalPath;  // host path it was moved from
    std::string trashedPath;   // host path in the Trash
    std::string infoPath;      // the .trashinfo file; "" in a Mac volume's Trash
    fs::ItemIdentity identity;
    std::uint64_t size = 0;    // as measured by the scan
};

struct MoveOutcome {
    std::optional<TrashedItem> moved;  // set when the item is in the Trash
    std::string reason;                // why not, otherwise
    bool changedSinceScan = false;
};

// Moves the item at `hostPath` into `can`, only while it is still `scanned`.
// `size` is recorded with it; `now` (seconds since 1970) dates the .trashinfo.
MoveOutcome moveToTrash(const std::string& hostPath, const fs::ItemIdentity& scanned, std::uint64_t size,
                        const TrashCan& can, std::int64_t now);

// Moves a trashed item back where it was, if that place is still free, its folder
// still there, and the item in the Trash still the object that was moved. Removes its
// .trashinfo. None on success, else the reason it stays in the Trash.
std::optional<std::string> putBack(const TrashedItem& item);

// The reasons given, for callers that tell them apart.
inline constexpr const char* kOtherFileSystem = "the Trash is on another file system; not moved (nothing is copied)";
inline constexpr const char* kPlaceTaken = "something else is at its place now; left in the Trash";

}  // namespace fundora::trash
