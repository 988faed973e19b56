#pragma once
// Moving an item to its owner's Trash instead of deleting it, and putting it back.
//
// Which Trash: on a Mac volume the home's ".Trash" on that volume; on this computer
// the desktop's Trash of the home, "<home>/.local/share/Trash" with its "files" and
// "info" folders (the freedesktop.org Trash: each item gets info/<name>.trashinfo with
// its percent-encoded original path and the deletion date, so the file manager can
// put it back too).
//
// Every folder is opened from the containment (the home on this computer, the volume
// root on a Mac volume) without following a link (see LinkFreePath.h): a Trash, or a
// folder on the way to it, that is a link is not used and the item stays where it is,
// with the reason; so does an item whose own folder is reached through a link, or that
// lies outside the containment. Missing Trash folders (and, on this computer,
// ~/.local and ~/.local/share) are made with mode 0700 and given to the owner of the
// home, on their descriptors: a Trash made by root in someone else's home belongs to
// that person. The same holds for each .trashinfo file.
//
// A move is one rename on the same file system, so it costs nothing and copies
// nothing: an item on another file system than its Trash is refused and left where it
// is — never copied, never deleted instead. Before the move the item must still be
// the object a scan listed (as before a deletion, see fs::removeScanned); a
// replacement is left in place, "changed since the scan", and is never moved. An
// object swapped in at the very moment of the rename is moved straight back. A name
// already in the Trash gets " 2", " 3"... appended. Every failure leaves the item where
// it was, with a reason.
//
// Putting back trusts nothing but the file system: the item must be directly in the
// Trash of the same home (files/ on this computer), still the object that was moved;
// its .trashinfo, if it has one, must be info/<its name>.trashinfo and name its
// original place; that place must lie below the containment, and the folder it goes
// into must be opened without links and still be the folder it was moved from. A
// protected folder (protection/ProtectedItems.h) is never put anywhere. Anything else
// is refused with the reason and nothing moves.
//
// Paths are host paths of the volume of the process context (see
// volume/VolumePath.h). Thread-safe: no shared state.
#include <cstdint>
#include <optional>
#include <string>

#include "fundora/fs/ItemIdentity.h"
#include "fundora/protection/ProtectedItems.h"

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
    fs::ItemIdentity folderIdentity;  // of the folder it was moved from; unknown in old records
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

// Moves a trashed item of `can` back where it was, if everything said above holds,
// that place is still free, and the item is not covered by `protectedItems`. Removes
// its .trashinfo. None on success, else the reason it stays in the Trash.
std::optional<std::string> putBack(const TrashedItem& item, const TrashCan& can,
                                   const protection::ProtectedItems& protectedItems);

// The reasons given, for callers that tell them apart.
inline constexpr const char* kOtherFileSystem = "the Trash is on another file system; not moved (nothing is copied)";
inline constexpr const char* kPlaceTaken = "something else is at its place now; left in the Trash";
inline constexpr const char* kNotTheMovedItem = "what is in the Trash under its name is something else now";
inline constexpr const char* kNoFolderIdentity =
    "recorded without the identity of the folder it came from (an older record); left in the Trash, put it back "
    "from the Trash yourself";

}  // namespace fundora::trash
