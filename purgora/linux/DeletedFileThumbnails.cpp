/*
 * Finds thumbnails whose source file is gone. search lists the size folders and every program
 * folder under fail. For each file with a thumbnail name, it reads a bounded prefix, takes the
 * Thumb::URI with thumbUri, and turns it into a local path with filePath. The thumbnail is kept
 * when missing judges that path gone. All kept thumbnails are measured in one call and put as
 * suburls into a single item, with a count detail.
 */
#include "purgora/linux/DeletedFileThumbnails.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>

#include "fundora/Path.h"
#include "fundora/trash/TrashInfo.h"
#include "purgora/linux/HomeListing.h"
#include "purgora/linux/ThumbnailsFinder.h"

namespace purgora::desktop {
namespace {

// Reads four bytes starting at `at` as an unsigned big-endian number, the form PNG uses for chunk
// lengths. The caller must make sure at+4 fits. Example: bytes 00 00 01 0A give 266.
std::uint32_t bigEndian(std::string_view bytes, std::size_t at) {
    return (std::uint32_t(std::uint8_t(bytes[at])) << 24) | (std::uint32_t(std::uint8_t(bytes[at + 1])) << 16) |
           (std::uint32_t(std::uint8_t(bytes[at + 2])) << 8) | std::uint32_t(std::uint8_t(bytes[at + 3]));
}

// Whether the file is gone: nothing at the host path while the folder that held it is
// still there. A file whose folder is missing too may sit on a drive or network folder
// not mounted now, so its thumbnail is left alone; false also when it cannot be decided.
bool missing(const std::string& path) {
    struct stat st {};
    // Any lstat failure other than ENOENT, such as a permission error on the way, means the answer
    // cannot be decided, so the file is not treated as missing.
    if (::lstat(path.c_str(), &st) == 0 || errno != ENOENT) return false;
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return false;
    // A path directly below the root, such as /a, has "/" as its folder.
    const std::string folder = slash == 0 ? std::string("/") : path.substr(0, slash);
    // stat follows links, so a parent folder reached through a link still counts as present.
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

DeletedFileThumbnails::DeletedFileThumbnails() : PrivacyCategory("", "DESKTOP_DELETED_THUMBNAILS", std::nullopt) {}

std::optional<std::string> DeletedFileThumbnails::thumbUri(std::string_view png) {
    static constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
    static constexpr std::string_view kKey("Thumb::URI\0", 11);
    // The bytes must start with the 8-byte PNG signature. Shorter input fails as well, because
    // substr returns fewer bytes.
    if (png.substr(0, 8) != kSignature) return std::nullopt;
    std::size_t at = 8;
    // Each chunk takes 12 bytes around its data: 4 for the length, 4 for the type, and 4 for the
    // CRC after the data. The loop ends when a full frame no longer fits in what was read.
    while (at + 12 <= png.size()) {
        const std::uint32_t length = bigEndian(png, at);
        const std::string_view type = png.substr(at + 4, 4);
        // Only text chunks placed before the image data are looked at.
        if (type == "IDAT" || type == "IEND") return std::nullopt;
        // Written as a subtraction so that at plus length cannot overflow. The loop condition
        // already makes at+12 <= size, so the subtraction cannot wrap below zero.
        if (length > png.size() - at - 12) return std::nullopt;  // runs past what was read
        const std::string_view data = png.substr(at + 8, length);
        // The key includes its NUL separator, so a longer key such as "Thumb::URIx" does not
        // match. The value is the rest of the chunk data.
        if (type == "tEXt" && data.substr(0, kKey.size()) == kKey) return std::string(data.substr(kKey.size()));
        // Example: a chunk with 25 bytes of data moves at forward by 37.
        at += 12 + length;
    }
    return std::nullopt;
}

std::optional<std::string> DeletedFileThumbnails::filePath(std::string_view uri) {
    for (std::string_view prefix : {"file://localhost/", "file:///"}) {
        if (uri.substr(0, prefix.size()) != prefix) continue;
        const std::string rest(uri.substr(prefix.size() - 1));
        auto path = fundora::trash::percentDecode(rest);
        // A decoded NUL would cut the path short when it reaches lstat, so such a URI gives no
        // path.
        if (!path || path->find('\0') != std::string::npos) return std::nullopt;
        return path;
    }
    return std::nullopt;
}

void DeletedFileThumbnails::search() {
    const fundora::Url root = homeFolder({".cache", "thumbnails"});
    std::vector<fundora::Url> folders;
    for (const char* size : {"normal", "large", "x-large", "xx-large"}) folders.push_back(root.appending(size, true));
    // Each subfolder of fail is searched too.
    for (const auto& program : subfolders(root.appending("fail", true))) folders.push_back(program);
    std::vector<fundora::Url> stale;
    for (const auto& folder : folders)
        for (const auto& file : nonFolders(folder)) {
            // Stopping during the scan returns before any item is built, so nothing partial is
            // offered.
            if (stopRequested()) return;
            if (!ThumbnailsFinder::isThumbnailName(file.lastPathComponent())) continue;
            const auto bytes = readHomeFilePrefix(file, kMaxBytes);
            if (!bytes) continue;
            const auto uri = thumbUri(*bytes);
            if (!uri) continue;
            const auto path = filePath(*uri);
            if (path && missing(*path)) stale.push_back(file);
        }
    if (stale.empty()) return;
    // stats is read below at the same positions as stale.
    const auto stats = fundora::Path::itemStats(stale, stopToken());
    // A stop while measuring also gives no item.
    if (stopRequested()) return;
    auto item = std::make_shared<CleanerItem>(privacyText("DESKTOP_DELETED_THUMBNAILS"), std::vector<fundora::Url>{},
                                              std::nullopt, std::nullopt);
    for (std::size_t i = 0; i < stale.size(); ++i)
        item->suburls.push_back(std::make_shared<fundora::FileUrl>(stale[i], stats[i].size, stats[i].identity));
    item->details.push_back(std::make_shared<CleanerDetail>(privacyText("DESKTOP_THUMBNAILS_COUNT"),
                                                            std::int64_t(stale.size()), CleanerSeverity::medium));
    result_->items.push_back(std::move(item));
}

}  // namespace purgora::desktop
