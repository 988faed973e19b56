/*
 * Finds the on-disk spelling of one name in a folder. An exact match is returned at once.
 * Otherwise the folder is listed, and each entry's foldedKey is compared with the name's; the
 * smallest match by byte order wins. Any failure falls back to the name as given.
 */
#include "fundora/volume/NameLookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

#include "fundora/volume/Unicode.h"
#include "fundora/volume/VolumePath.h"

namespace fundora::platform {

std::string resolveChildName(const std::string& folderHostPath, const std::string& name) {
    // A name that is not a single component is returned unchanged without touching the disk.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return name;
    // The folder is opened inside the volume, so the lookup and the listing stay there too.
    fs::UniqueFd folder = openInVolume(folderHostPath, O_RDONLY | O_DIRECTORY | O_NONBLOCK);
    if (!folder) return name;
    struct stat st {};
    // An exact hit, even a link (not followed), ends the lookup without listing the folder.
    if (::fstatat(folder.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return name;

    std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(folder.get()), ::closedir);
    if (!dir) return name;
    // Released only after fdopendir succeeded; on failure, folder still closes the descriptor.
    folder.release();  // owned by dir now
    const std::string key = Unicode::foldedKey(name);
    std::string best;
    bool found = false;
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        if (Unicode::foldedKey(candidate) != key) continue;
        // The smallest match wins, so readdir order does not matter: for "info.plist",
        // "INFO.plist" beats "Info.plist" because 'N' sorts before 'n'.
        if (!found || candidate < best) best = candidate;
        found = true;
    }
    return found ? best : name;
}

}  // namespace fundora::platform
