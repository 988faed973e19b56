/*
 * Sorted folder listings used by the finders, built on Path::contents. The flags skip descendants,
 * package contents and hidden entries, and do not follow the listed folder when it is a link.
 * topLevel gives a folder's direct entries. walk gives a depth-first tree, optionally keeping only
 * matched entries. files sorts the results of Path::files by full path, and subfolders lists
 * folders only. Each call checks listable first, so a missing or non-folder path gives an empty
 * list, and a link also leaves a diagnostic.
 */
#include "purgora/finders/FolderListing.h"

#include <sys/stat.h>

#include <algorithm>

#include "fundora/Path.h"
#include "fundora/platform/Diagnostics.h"
#include "fundora/volume/Unicode.h"
#include "fundora/volume/VolumePath.h"

namespace purgora::listing {
namespace {

using fundora::Path;
using fundora::Url;

constexpr unsigned kTopLevel = fundora::skipsSubdirectoryDescendants | fundora::skipsPackageDescendants |
                               fundora::skipsHiddenFiles | fundora::opensFolderWithoutFollowing;

// stable_sort keeps entries whose names compare equal in their listed order; names are compared by
// last path component with the Unicode comparison.
void sortByName(std::vector<Url>& urls) {
    std::stable_sort(urls.begin(), urls.end(), [](const Url& a, const Url& b) {
        return fundora::platform::Unicode::compare(a.lastPathComponent(), b.lastPathComponent()) < 0;
    });
}

// Path::contents reports an unreadable folder as a diagnostic; a category looking into
// a folder the user simply does not have is not worth one. A link is worth one: it is
// where a listing would have been led elsewhere.
bool listable(const Url& folder) {
    if (Path::pathType(folder.path) == fundora::PathType::directory) return true;
    struct stat st {};
    if (fundora::platform::lstatInVolume(folder.path, st) && S_ISLNK(st.st_mode))
        fundora::platform::diagnostic("Not listed: \"" + folder.path + "\" is a link, and listings never follow one");
    return false;
}

// Folders and files come from two separate calls, so they are merged and sorted together by name:
// a folder "b" and a file "a" come back as a, b.
std::vector<Url> children(const Url& folder) {
    std::vector<Url> all = Path::contents(folder, true, kTopLevel);
    std::vector<Url> files = Path::contents(folder, false, kTopLevel);
    all.insert(all.end(), files.begin(), files.end());
    sortByName(all);
    return all;
}

}  // namespace

// A stop asked before listing gives an empty list; once the listing has started, it runs to the
// end.
std::vector<Url> topLevel(const Url& folder, const std::stop_token& stop) {
    if (stop.stop_requested() || !listable(folder)) return {};
    return children(folder);
}

namespace {

// Depth first, each folder before its contents, without recursion: trees may be deep.
// With `matches`, only accepted entries are kept, and they are not entered.
std::vector<Url> walk(const Url& folder, const std::function<bool(const Url&)>* matches, const std::stop_token& stop) {
    std::vector<Url> out;
    if (!listable(folder)) return out;
    std::vector<Url> pending = children(folder);
    // Reversed so pop_back takes the first-sorted entry; children are pushed in reverse for the
    // same reason, giving the order a, a/x, b.
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty() && !stop.stop_requested()) {
        Url entry = std::move(pending.back());
        pending.pop_back();
        const bool kept = !matches || (*matches)(entry);
        if (kept) out.push_back(entry);
        // A matched entry, a file or a package is not entered; without a predicate, every
        // non-package folder is.
        if ((matches && kept) || !entry.hasDirectoryPath || Path::isPackageName(entry.lastPathComponent())) continue;
        std::vector<Url> inner = children(entry);
        pending.insert(pending.end(), inner.rbegin(), inner.rend());
    }
    return out;
}

}  // namespace

std::vector<Url> deep(const Url& folder, const std::stop_token& stop) { return walk(folder, nullptr, stop); }

std::vector<Url> deepMatching(const Url& folder, const std::function<bool(const Url&)>& matches,
                              const std::stop_token& stop) {
    return walk(folder, &matches, stop);
}

// The wanted names are canonicalised once, and each entry's name on each visit, so equivalent
// spellings match; membership is exact and case-sensitive.
std::vector<Url> deepNamed(const Url& folder, const std::vector<std::string>& names, const std::stop_token& stop) {
    std::vector<std::string> wanted;
    for (const auto& n : names) wanted.push_back(fundora::platform::Unicode::canonical(n));
    return deepMatching(
        folder,
        [&](const Url& entry) {
            const std::string name = fundora::platform::Unicode::canonical(entry.lastPathComponent());
            return std::find(wanted.begin(), wanted.end(), name) != wanted.end();
        },
        stop);
}

// Sorted by whole path rather than by name, so files from different subfolders are ordered by
// their full location.
std::vector<Url> files(const Url& folder, const std::string& suffix, const std::stop_token& stop) {
    if (!listable(folder)) return {};
    std::vector<Url> found = Path::files(folder, suffix, stop);
    std::stable_sort(found.begin(), found.end(), [](const Url& a, const Url& b) {
        return fundora::platform::Unicode::compare(a.path, b.path) < 0;
    });
    return found;
}

// Lists folders only, with the same flags and name order as topLevel but without a stop check.
std::vector<Url> subfolders(const Url& folder) {
    if (!listable(folder)) return {};
    std::vector<Url> folders = Path::contents(folder, true, kTopLevel);
    sortByName(folders);
    return folders;
}

}  // namespace purgora::listing
