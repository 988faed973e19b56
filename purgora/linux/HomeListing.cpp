/*
 * Lists and reads entries below the home without following links. listed returns a folder's direct
 * entries sorted by path. entryKind classifies an entry with lstat. The readers open the parent
 * folder first and then the last component relative to it. Every function gives an empty list or
 * none when it fails.
 */
#include "purgora/linux/HomeListing.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "fundora/flatpak/KeyFile.h"
#include "fundora/fs/UniqueFd.h"
#include "fundora/volume/VolumePath.h"

namespace purgora::desktop {
namespace {

using fundora::Path;
using fundora::Url;

// Lists only direct entries, and opens the folder itself without following a link.
constexpr unsigned kDirect = fundora::skipsSubdirectoryDescendants | fundora::opensFolderWithoutFollowing;

std::vector<Url> listed(const Url& folder, bool directories) {
    // Only a real folder is listed: Path::contents would name a missing one in a diagnostic.
    if (entryKind(folder) != EntryKind::folder) return {};
    std::vector<Url> out = Path::contents(folder, directories, kDirect);
    // Sorting by path makes the results independent of directory order.
    std::sort(out.begin(), out.end(), [](const Url& a, const Url& b) { return a.path < b.path; });
    return out;
}

}  // namespace

Url homeFolder(const std::vector<std::string>& components) {
    Url url = fundora::Directory::url(fundora::Directory::user);
    // Each component is appended as a folder without any check, so the result may not exist.
    for (const auto& c : components) url = url.appending(c, true);
    return url;
}

std::vector<Url> subfolders(const Url& folder) { return listed(folder, true); }

std::vector<Url> nonFolders(const Url& folder) { return listed(folder, false); }

std::optional<EntryKind> entryKind(const Url& entry) {
    struct stat st {};
    if (!fundora::platform::lstatInVolume(entry.path, st)) return std::nullopt;
    if (S_ISREG(st.st_mode)) return EntryKind::file;
    if (S_ISDIR(st.st_mode)) return EntryKind::folder;
    if (S_ISLNK(st.st_mode)) return EntryKind::link;
    return EntryKind::other;
}

std::optional<std::string> readSmallHomeFile(const Url& file, std::size_t limit) {
    auto parent = fundora::platform::openParentInVolume(file.path);
    if (!parent.folder) return std::nullopt;
    return fundora::flatpak::readSmallFile(parent.folder.get(), parent.name.c_str(), limit);
}

std::optional<std::string> readHomeFilePrefix(const Url& file, std::size_t limit) {
    auto parent = fundora::platform::openParentInVolume(file.path);
    if (!parent.folder) return std::nullopt;
    fundora::fs::UniqueFd fd(
        ::openat(parent.folder.get(), parent.name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW));
    struct stat st {};
    if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    std::string bytes(limit, '\0');
    std::size_t got = 0;
    // Reads until limit bytes or end of file, retrying on EINTR. Example: a 100 KiB file with a 64
    // KiB limit gives 65536 bytes.
    while (got < limit) {
        const ssize_t n = ::read(fd.get(), bytes.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    // Trims the unused part of the buffer, so a short file gives only its own bytes.
    bytes.resize(got);
    return bytes;
}

std::optional<std::string> readHomeLink(const Url& link, bool* missing) {
    if (missing) *missing = false;
    auto parent = fundora::platform::openParentInVolume(link.path);
    if (!parent.folder) {
        // missing lets a caller tell an absent path (ENOENT) apart from one that cannot be read.
        if (missing) *missing = errno == ENOENT;
        return std::nullopt;
    }
    // One byte more than 4096, so a target that fills the whole buffer can be recognised.
    char buffer[4097];
    const ssize_t n = ::readlinkat(parent.folder.get(), parent.name.c_str(), buffer, sizeof buffer);
    if (n < 0) {
        if (missing) *missing = errno == ENOENT;
        return std::nullopt;
    }
    // readlinkat silently truncates and adds no NUL, so a result that fills the buffer is treated
    // as too long and gives none.
    if (static_cast<std::size_t>(n) >= sizeof buffer) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace purgora::desktop
