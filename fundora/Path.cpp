/*
 * Implements Path on volume-confined system calls: every lookup, open and parent open goes through
 * the platform volume resolver, and listing reads an opened descriptor with readdir or the fs tree
 * walk. Sizes and identities come from the fs measurement helpers. Deletion pairs a ProtectedItems
 * check of the spelling with a per-descriptor check that fs::removeTree or fs::removeScanned calls
 * during its walk. Each deletion's report passes through printed, which writes its failures as
 * diagnostics.
 */
#include "fundora/Path.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

#include "fundora/Directory.h"
#include "fundora/fs/FolderSize.h"
#include "fundora/fs/TreeWalk.h"
#include "fundora/platform/Diagnostics.h"
#include "fundora/platform/OpenFlags.h"
#include "fundora/volume/NameLookup.h"
#include "fundora/volume/VolumePath.h"
#include "fundora/platform/Workspace.h"
#include "fundora/protection/ProtectedItems.h"

namespace fundora {
namespace {

// Every lookup goes through the volume resolver: nothing outside the volume root is reached.
bool lstatAt(const std::string& path, struct stat& st) { return platform::lstatInVolume(path, st); }

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Collects the non-folder entries of a deep listing as URLs.
class FilesVisitor final : public fs::WalkVisitor {
public:
    FilesVisitor(std::string root, std::string suffix) : root_(std::move(root)), suffix_(std::move(suffix)) {}

    // Hidden names are skipped, a suffix must end the name exactly (case-sensitive), and each kept
    // entry becomes a non-folder Url of the root plus the walk's relative path.
    void entry(const fs::WalkContext& ctx, int, const char* name, unsigned char) override {
        std::string_view n(name);
        if (n.front() == '.') return;
        if (!suffix_.empty() && (n.size() < suffix_.size() || n.substr(n.size() - suffix_.size()) != suffix_)) return;
        found.emplace_back(root_ + "/" + ctx.pathTo(name), false);
    }
    // Hidden and package-named folders are not entered, which keeps files inside bundles such as
    // "X.app" out of the list.
    bool shouldEnter(const fs::WalkContext&, int, const char* name) override {
        return name[0] != '.' && !Path::isPackageName(name);
    }

    std::vector<Url> found;

private:
    std::string root_;
    std::string suffix_;
};

}  // namespace

Url Path::append(const std::vector<std::string>& components, const Url& base) {
    // The spelling given usually exists as written: one lstat settles all components.
    Url url = base;
    for (const auto& component : components) url = url.appending(component, true);
    struct stat st {};
    // An empty component list returns base as it is, without a lookup.
    if (components.empty() || lstatAt(url.path, st)) return url;
    // When the exact spelling is missing, each component is resolved against the folder built so
    // far, so later names are looked up inside the resolved spelling of earlier ones.
    url = base;
    for (const auto& component : components) {
        url = url.appending(platform::resolveChildName(url.path, component), true);
    }
    return url;
}

bool Path::exists(const Url& url) {
    struct stat st {};
    return lstatAt(url.path, st);
}

bool Path::isDirectory(const std::string& path) {
    struct stat st {};
    return lstatAt(path, st) && S_ISDIR(st.st_mode);
}

PathType Path::pathType(const std::string& path) {
    struct stat st {};
    if (!lstatAt(path, st)) return PathType::invalid;
    return S_ISDIR(st.st_mode) ? PathType::directory : PathType::file;
}

std::uint64_t Path::fileSize(const Url& url) {
    struct stat st {};
    if (!lstatAt(url.path, st) || st.st_size < 0) return 0;
    return static_cast<std::uint64_t>(st.st_size);
}

std::uint64_t Path::directorySize(const Url& url, std::stop_token stop) { return fs::folderSize(url.path, stop); }

std::uint64_t Path::itemSize(const Url& url) {
    switch (pathType(url.path)) {
        // No stop token is passed, so a folder is always walked to the end.
        case PathType::directory: return directorySize(url);
        case PathType::file: return fileSize(url);
        case PathType::invalid: return 0;
    }
    return 0;
}

std::vector<ItemStats> Path::itemStats(const std::vector<Url>& urls, std::stop_token stop) {
    std::vector<std::string> paths;
    paths.reserve(urls.size());
    for (const auto& url : urls) paths.push_back(url.path);
    // Only the paths are handed over; each result's size, newest modification and identity are
    // copied into an ItemStats.
    const std::vector<fs::TreeStats> measured = fs::measureItems(paths, std::move(stop));
    std::vector<ItemStats> stats;
    stats.reserve(measured.size());
    for (const auto& m : measured) stats.push_back({m.size, m.newestModification, m.identity});
    return stats;
}

std::vector<std::uint64_t> Path::itemSizes(const std::vector<Url>& urls, std::stop_token stop) {
    std::vector<std::uint64_t> sizes;
    sizes.reserve(urls.size());
    for (const auto& s : itemStats(urls, std::move(stop))) sizes.push_back(s.size);
    return sizes;
}

std::vector<Url> Path::contents(const Url& folder, bool directories, unsigned options) {
    std::vector<Url> out;
    // With opensFolderWithoutFollowing, O_NOFOLLOW makes opening a link fail with ELOOP, the case
    // the first diagnostic below explains.
    const int noFollow = (options & opensFolderWithoutFollowing) ? O_NOFOLLOW : 0;
    fs::UniqueFd fd = platform::openInVolume(folder.path, O_RDONLY | O_DIRECTORY | O_NONBLOCK | noFollow);
    DIR* dir = fd ? ::fdopendir(fd.get()) : nullptr;
    if (!dir) {
        // errno is saved before the diagnostics build strings and make calls that may change it.
        const int error = errno;
        if (error == ELOOP)
            platform::diagnostic("Not listed: \"" + folder.path +
                                 "\" is a symbolic link or is reached through one; links are not followed here");
        else
            platform::diagnostic("Could not list \"" + folder.path + "\": " + std::strerror(error));
        return out;
    }
    // fdopendir now owns the descriptor and closedir will close it; without release the UniqueFd
    // would close it a second time.
    fd.release();  // owned by dir now
    std::unique_ptr<DIR, int (*)(DIR*)> owner(dir, ::closedir);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        if ((options & skipsHiddenFiles) && name[0] == '.') continue;
        bool isFolder = entry->d_type == DT_DIR;
        bool isLink = entry->d_type == DT_LNK;
        // When d_type is unknown, the entry is examined with fstatat relative to the opened
        // folder, without following a link.
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            const bool known = ::fstatat(::dirfd(dir), name, &st, AT_SYMLINK_NOFOLLOW) == 0;
            isFolder = known && S_ISDIR(st.st_mode);
            isLink = known && S_ISLNK(st.st_mode);
        }
        // The link is opened by its path through the volume resolver; if that succeeds as a
        // folder, it counts among the folders and its Url is flagged as a folder.
        if (isLink && directories && (options & includesLinksToFolders))
            isFolder = static_cast<bool>(platform::openInVolume(folder.appending(name).path, platform::kOpenToName | O_DIRECTORY));
        // One comparison serves both modes: folders when directories is true, everything else when
        // false.
        if (isFolder == directories) out.push_back(folder.appending(name, isFolder));
    }
    return out;
}

std::vector<Url> Path::files(const Url& folder, std::stop_token stop) { return files(folder, "", std::move(stop)); }

std::vector<Url> Path::files(const Url& folder, const std::string& suffix, std::stop_token stop) {
    fs::UniqueFd root = platform::openInVolume(folder.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK);
    // Unlike contents, a folder that cannot be opened, a link included, gives an empty list with
    // no diagnostic.
    if (!root) return {};
    FilesVisitor visitor(folder.path, suffix);
    fs::WalkOptions options;
    options.stop = std::move(stop);
    fs::walkTree(std::move(root), visitor, options);
    return std::move(visitor.found);
}

std::vector<Url> Path::containerFolders(bool excludingSystem) {
    std::vector<Url> folders =
        contents(Directory::url(Directory::containers), true,
                 skipsSubdirectoryDescendants | skipsPackageDescendants | skipsHiddenFiles);
    if (!excludingSystem) return folders;
    // The prefix test is case-sensitive and looks only at the last component.
    std::erase_if(folders, [](const Url& u) { return startsWith(u.lastPathComponent(), "com.apple."); });
    return folders;
}

namespace {

fs::RemoveReport printed(fs::RemoveReport report) {
    for (const auto& failure : report.failures) platform::diagnostic("Could not delete " + failure);
    // failures may list fewer entries than failureCount; the rest are summed: 12 failures with 10
    // listed add one line for 2 more.
    if (report.failureCount > report.failures.size())
        platform::diagnostic("... and " + std::to_string(report.failureCount - report.failures.size()) +
                             " more entries could not be deleted");
    return report;
}

}  // namespace

namespace {

// The report of an item that is, or holds, a protected folder: nothing is tried.
std::optional<fs::RemoveReport> refusedAsProtected(const Url& url, const protection::ProtectedItems& wall) {
    const char* reason = wall.refusal(url);
    if (!reason) return std::nullopt;
    fs::RemoveReport report;
    // Counted as one failure, so printed shows the path with the refusal reason.
    report.failureCount = 1;
    report.failures.push_back(url.path + ": " + reason);
    return report;
}

}  // namespace

fs::RemoveReport Path::removeReporting(const Url& url) {
    // Builds ProtectedItems::ofCurrentVolume anew on each call.
    return removeReporting(url, protection::ProtectedItems::ofCurrentVolume());
}

fs::RemoveReport Path::removeScanned(const Url& url, const fs::ItemIdentity& scanned) {
    return removeScanned(url, scanned, protection::ProtectedItems::ofCurrentVolume());
}

namespace {

// The wall asked by the deletion itself, from the descriptors it holds.
fs::RemovalCheck checkedBy(const protection::ProtectedItems& wall) {
    // The lambda holds the wall by reference, so it is valid only while that wall lives; each use
    // here ends within the removal call.
    return [&wall](const fs::ItemIdentity& item, int folderFd, const fs::ItemIdentity& folder) {
        return wall.refusal(item, folderFd, folder);
    };
}

}  // namespace

fs::RemoveReport Path::removeReporting(const Url& url, const protection::ProtectedItems& wall) {
    // A path named without a scan is judged by its spelling first too (".." included).
    if (auto refused = refusedAsProtected(url, wall)) return printed(std::move(*refused));
    // Past the spelling check, the tree removal asks the wall again for each item, from the
    // descriptors it has open.
    return printed(fs::removeTree(url.path, checkedBy(wall)));
}

fs::RemoveReport Path::removeScanned(const Url& url, const fs::ItemIdentity& scanned,
                                     const protection::ProtectedItems& wall) {
    // No spelling check here: the scanned identity and the wall's check during the walk decide
    // what is removed.
    return printed(fs::removeScanned(url.path, scanned, checkedBy(wall)));
}

fs::ItemIdentity Path::identity(const Url& url) {
    if (url.path.empty()) return {};
    // O_NOFOLLOW keeps a link from being followed, so a link's own identity is taken.
    return fs::identityOf(platform::openInVolume(url.path, platform::kOpenToName | O_NOFOLLOW).get());
}

bool Path::remove(const Url& url) { return removeReporting(url).gone; }

bool Path::isDeletable(const Url& url) {
    // The item's folder as deletion will open it: inside the volume, links above resolved there.
    platform::OpenedParent parent = platform::openParentInVolume(url.path);
    struct stat st {};
    // The item is looked up by name in that folder without following a link; a missing item is not
    // deletable.
    if (!parent.folder || ::fstatat(parent.folder.get(), parent.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // The folder itself, by "." below it: entering it needs X as well.
    if (::faccessat(parent.folder.get(), ".", W_OK | X_OK, 0) != 0) return false;
    // In a sticky folder (like /tmp) only the owner of the item or of the folder may delete it.
    struct stat pst {};
    // Example: an item owned by another user in a root-owned sticky folder is refused unless the
    // effective uid is 0.
    if (::fstat(parent.folder.get(), &pst) == 0 && (pst.st_mode & S_ISVTX)) {
        uid_t me = ::geteuid();
        return me == 0 || st.st_uid == me || pst.st_uid == me;
    }
    return true;
}

bool Path::isApplicationBundle(const Url& url) {
    // The name's last four characters, without a copy: asked for every row of a search.
    const std::string& path = url.path;
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // A name shorter than four characters cannot end in ".app"; a name of exactly ".app" passes
    // this test.
    if (path.size() - nameStart < 4) return false;
    std::string_view extension(path.data() + path.size() - 4, 4);
    auto lower = [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); };
    if (extension[0] != '.' || lower(extension[1]) != 'a' || lower(extension[2]) != 'p' || lower(extension[3]) != 'p')
        return false;
    // The test uses lstat, so a link named "X.app" is not a bundle even when it points at one.
    if (!isDirectory(url.path)) return false;
    return pathType(append({"Contents", "Info.plist"}, url).path) == PathType::file;
}

platform::Image Path::icon(const std::string& path) { return platform::Workspace::iconForFile(path); }

bool Path::isPackageName(const std::string& name) {
    static constexpr std::string_view extensions[] = {
        "app", "appex", "xpc", "bundle", "framework", "plugin", "kext", "pkg", "mpkg", "prefPane",
        "qlgenerator", "mdimporter", "saver", "photoslibrary", "musiclibrary", "xcodeproj",
        "xcworkspace", "playground", "rtfd", "pages", "numbers", "key", "dSYM", "wdgt"};
    // The extension follows the last dot and must match exactly, in case too: "Foo.APP" is not a
    // package, and a name like ".app", dotted only at its start, has no extension.
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return false;
    std::string_view ext = std::string_view(name).substr(dot + 1);
    for (auto e : extensions)
        if (e == ext) return true;
    return false;
}

}  // namespace fundora
