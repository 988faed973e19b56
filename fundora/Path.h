#pragma once
// Listing, testing, measuring and deleting items. Stateless; callable from any thread.
// Nothing here throws: failures become neutral results (empty list, 0, false,
// PathType::invalid), and listing and deletion failures print a diagnostic on
// standard output. Links are never followed: a link is an item of its own.
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "fundora/PathType.h"
#include "fundora/Url.h"
#include "fundora/fs/ItemIdentity.h"
#include "fundora/fs/RemoveTree.h"
#include "fundora/platform/Image.h"

namespace fundora {

namespace protection {
class ProtectedItems;
}

// Listing options, as bit flags.
enum ListingOptions : unsigned {
    skipsSubdirectoryDescendants = 1,
    skipsPackageDescendants = 2,
    skipsHiddenFiles = 4,
    // With `directories`: a link whose target, resolved inside the volume, is a folder
    // is listed among the folders (as the link's own path).
    includesLinksToFolders = 8,
    // The folder itself is opened without following it: when it is a link, nothing is
    // listed (and the diagnostic says why).
    opensFolderWithoutFollowing = 16,
};

// What a measurement found for one item: its size by the item size rule, and the newest
// modification time (seconds since 1970) of the item or anything below it; 0 when missing.
struct ItemStats {
    std::uint64_t size = 0;
    std::int64_t newestModification = 0;
    // The object measured, taken from the measurement's own descriptor before its walk.
    fs::ItemIdentity identity;
};

struct Path {
    using ItemStats = fundora::ItemStats;

    // Appends each component in turn. A component names an existing entry the way a
    // Mac volume would: case-insensitively when the exact spelling is absent.
    static Url append(const std::vector<std::string>& components, const Url& base);

    static bool exists(const Url& url);
    static bool isDirectory(const std::string& path);
    static PathType pathType(const std::string& path);

    static std::uint64_t fileSize(const Url& url);       // st_size; 0 when unreadable
    // Recursive; see fs/FolderSize.h. A stop ends the walk early with what it counted.
    static std::uint64_t directorySize(const Url& url, std::stop_token stop = {});
    // The item size rule: a file's size, a folder's recursive size, 0 when missing.
    static std::uint64_t itemSize(const Url& url);
    // itemSize of each URL, in order, measured by one pool of threads for the whole list.
    // A stop leaves the items not yet measured at 0.
    static std::vector<std::uint64_t> itemSizes(const std::vector<Url>& urls, std::stop_token stop = {});
    // As itemSizes, with each item's newest modification time from the same walk.
    static std::vector<ItemStats> itemStats(const std::vector<Url>& urls, std::stop_token stop = {});

    // Direct children: only folders when `directories`, else only non-folders, judged by
    // each child's directory flag. Options: hidden entries skipped with skipsHiddenFiles.
    // A folder that cannot be opened lists nothing and a diagnostic says why; on this
    // computer one that is, or lies behind, a link in the home says so (ELOOP).
    static std::vector<Url> contents(const Url& folder, bool directories, unsigned options);
    // Every non-folder below the folder, hidden items and package contents skipped. A stop
    // ends the listing early with what it found.
    static std::vector<Url> files(const Url& folder, std::stop_token stop = {});
    static std::vector<Url> files(const Url& folder, const std::string& suffix, std::stop_token stop = {});
    // The folders directly inside the user's Library/Containers; without those named
    // "com.apple.*" when `excludingSystem`.
    static std::vector<Url> containerFolders(bool excludingSystem);

    // Deletes the item (recursively, safely: see fs/RemoveTree.h) and prints what failed.
    // An item that is, or holds, a protected folder (see protection/ProtectedItems.h) is
    // never deleted: it is reported with protection::kProtectedReason.
    // True when nothing exists at the path afterwards.
    static bool remove(const Url& url);
    // As remove(), with the details of what could not be deleted.
    static fs::RemoveReport removeReporting(const Url& url);
    // As removeReporting(), but only while the item is still the object a scan listed
    // (see fs::removeScanned): a replacement is left in place, "changed since the scan".
    static fs::RemoveReport removeScanned(const Url& url, const fs::ItemIdentity& scanned);
    // The same against a wall the caller took once for its whole run (building one
    // reads every home of the volume; a run deleting many items takes it once).
    static fs::RemoveReport removeReporting(const Url& url, const protection::ProtectedItems& wall);
    static fs::RemoveReport removeScanned(const Url& url, const fs::ItemIdentity& scanned,
                                          const protection::ProtectedItems& wall);
    // The identity of the item now at the URL (the link itself for a link); unknown
    // when nothing is there.
    static fs::ItemIdentity identity(const Url& url);

    // Whether the user may delete the item: it exists and its folder is writable.
    static bool isDeletable(const Url& url);

    static platform::Image icon(const std::string& path);

    // Whether a folder of this name is a package (shown as one item by the Mac's Finder).
    static bool isPackageName(const std::string& name);
    // Whether the item is an application bundle: its name ends in ".app" (any case) and
    // it holds Contents/Info.plist (looked up as a Mac volume would). A folder that only
    // carries the name — a container named by the identifier "im.riot.app" — is not.
    static bool isApplicationBundle(const Url& url);
};

}  // namespace fundora
