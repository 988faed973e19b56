#pragma once
// A depth-first walk below an open folder that works only through directory
// descriptors: every folder is opened relative to its parent with O_NOFOLLOW and
// O_DIRECTORY, so a symbolic link is never followed and a folder swapped for a link
// mid-walk is seen as the link. No path string is built per entry.
//
// Bounds: memory grows with the depth (each open level keeps the names of its
// subfolders) and with the entries of a large folder being read, up to
// kInodeOrderedEntriesAtMost of them (see below), never with the number of entries
// seen. At most `maxOpenDescriptors` levels stay open; deeper walks close the oldest
// and reopen them through ".." with a device/inode check, so trees deeper than
// PATH_MAX work. Mount points below the
// root are reported, not entered: another file system, and a bind mount of the same
// one (told apart by mount identity, see MountCheck.h).
//
// Thread rules: one walk runs on one thread; separate walks may run in parallel.
#include <sys/stat.h>
#include <sys/types.h>

#include <stop_token>
#include <string>

#include "fundora/fs/MountCheck.h"
#include "fundora/fs/UniqueFd.h"

namespace fundora::fs {

// Subfolders of one folder that a walk hands to another (see WalkVisitor::share).
// Or, from a large folder, entries of that folder that the walk has listed but not
// visited, in the order to visit them: their visit (WalkVisitor::entry) is what is
// handed over.
struct FolderBatch {
    UniqueFd parent;    // the folder holding them, a descriptor of its own
    std::string names;  // packed as the walk keeps them; walkBatch() reads them
    bool entries = false;  // non-folder entries to visit, not subfolders to walk
};

// A folder with more entries than this is large: its entries may be handed over too.
inline constexpr std::size_t kLargeFolderEntries = 4096;
// A list of a large folder's entries is split in two only while each half would hold at
// least this many.
inline constexpr std::size_t kSplitEntriesAtLeast = 512;
// A large folder's entries are sorted by inode at most this many at a time: a folder
// of millions is statted in inode order list by list, its memory bounded by one list.
inline constexpr std::size_t kInodeOrderedEntriesAtMost = 262144;

class WalkContext {
public:
    virtual ~WalkContext() = default;
    // The root-relative path of `name` in the folder being walked, for diagnostics only.
    virtual std::string pathTo(const char* name) const = 0;
    // The device of the walk's root.
    virtual dev_t rootDevice() const = 0;
    // Whether an open folder is on another mount than the walk's root (a mount point, a
    // bind mount of the same file system included), or cannot be told.
    virtual bool leavesRootMount(int folderfd) const = 0;
    // Whether share() would be given anything now (see WalkVisitor::wantsToShare): a
    // level with two subfolders not started, or a large folder's entries not yet visited.
    virtual bool hasWorkToShare() const { return false; }
    // Whether the entry being visited is one of a large folder's entries visited in inode
    // order (see WalkVisitor::readingLargeFolder).
    virtual bool inInodeOrder() const { return false; }
};

class WalkVisitor {
public:
    virtual ~WalkVisitor() = default;
    // A non-folder entry (file, link, device...). `type` is a DT_* value, DT_UNKNOWN
    // when the entry changed kind since it was listed.
    virtual void entry(const WalkContext& ctx, int dirfd, const char* name, unsigned char type) = 0;
    // A folder has been opened and is about to be read (the walk's root included).
    virtual void enteredFolder(const WalkContext&, const struct stat& /*folder*/) {}
    // Whether to walk into this subfolder; false skips it (a visitor may take it over).
    virtual bool shouldEnter(const WalkContext&, int /*dirfd*/, const char* /*name*/) { return true; }
    // A subfolder has been walked through and closed; `parentfd` is open.
    virtual void leftFolder(const WalkContext&, int /*parentfd*/, const char* /*name*/) {}
    // A subfolder that is a mount point (another file system or a bind mount); not entered.
    virtual void skippedMountPoint(const WalkContext&, int /*parentfd*/, const char* /*name*/) {}
    // Work sharing: when wantsToShare() is true, the walk gives away part of the largest
    // piece of work it has not started: half of the subfolders still to walk at its
    // shallowest open level that has at least two (it keeps at least one), in one batch,
    // to share(), instead of walking them itself. The visitor then owns their walk
    // (walkBatch). A level with a single folder left is never given away, so a chain of
    // folders stays with one walk; and a walk of a batch enters one of its folders before
    // it gives any away, so work never goes straight back.
    virtual bool wantsToShare() { return false; }
    virtual void share(const WalkContext&, FolderBatch /*batch*/) {}
    // Large folders: once a folder has shown kLargeFolderEntries entries, the walk says
    // so (once per folder) and visits none of its further entries while it reads: each
    // further directory read's non-folder entries go to share() as one batch, lowest
    // inode first, when wantsToShare() is true (other threads stat while the listing
    // waits on the disk); the others are kept, and once the folder is read whole, visited
    // in the order of their inode numbers (d_ino): on a disk with a cold cache the inode
    // table is then read in one sweep. While it visits those and wantsToShare() is true,
    // it gives the last half of those left (the highest inodes) to share() as one batch
    // of entries, so each thread stats one range of inodes; a walk of such a batch splits
    // it again the same way, while each half holds kSplitEntriesAtLeast or more. Not
    // when listing before visiting.
    virtual void readingLargeFolder(const WalkContext&) {}
    // Something could not be opened or read (errno value in `error`).
    virtual void failed(const WalkContext&, const std::string& /*path*/, int /*error*/) {}
};

struct WalkOptions {
    // Read a whole folder before reporting its entries (needed when entries are
    // deleted: some file systems skip names when a folder changes while it is read).
    bool listBeforeVisiting = false;
    int maxOpenDescriptors = 32;
    // Checked between folders and between directory reads: once a stop is requested the
    // walk returns false without visiting more.
    std::stop_token stop;
};

// Walks everything below the folder open as `root` (root itself is not reported).
// Returns false when the walk stopped early: the tree moved under it, or a stop was requested.
bool walkTree(UniqueFd root, WalkVisitor& visitor, const WalkOptions& options = {});
// The same, for a caller that already holds the root's placement (from a statx of
// `root` itself, asked for kPlacementMask): the walk does not ask for it again.
bool walkTree(UniqueFd root, const Placement& rootPlacement, WalkVisitor& visitor, const WalkOptions& options = {});

// Walks the subfolders of a batch that another walk gave away, as that walk would have:
// each is opened below the batch's parent and checked like any subfolder. A batch of
// entries has each of them visited (entry()) in the batch's parent, in its order, and
// may give its last half away again (see WalkVisitor::readingLargeFolder).
bool walkBatch(FolderBatch batch, WalkVisitor& visitor, const WalkOptions& options = {});

// Opens a folder relative to `dirfd` without following a link (O_NOFOLLOW|O_DIRECTORY).
UniqueFd openFolderAt(int dirfd, const char* name);

}  // namespace fundora::fs
