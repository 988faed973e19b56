/*
 * Lists the homes on a volume: Users is opened inside the volume, its entries are read with
 * readdir, and each one is checked with fstatat without following links, first the entry itself
 * and then its Library. The names are capped and sorted, and the refusal says why none came back.
 */
#include "fundora/volumes/VolumeHomes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <strings.h>

#include <algorithm>

#include "fundora/fs/UniqueFd.h"
#include "fundora/volume/VolumePath.h"

namespace fundora::volumes {
namespace {

bool isFolderHere(int folder, const char* name) {
    struct stat st {};
    return ::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
}

// A folder of Users that is a home: a real folder (not a link) holding a real Library.
bool isHome(int users, const char* name) {
    // The case-blind comparison refuses "shared" and "GUEST" as well.
    if (name[0] == '.' || ::strcasecmp(name, "Shared") == 0 || ::strcasecmp(name, "Guest") == 0) return false;
    if (!isFolderHere(users, name)) return false;
    // O_NOFOLLOW keeps a link put in place after the check from being followed; together with
    // O_DIRECTORY, the open then fails.
    fs::UniqueFd home(::openat(users, name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    return home && isFolderHere(home.get(), "Library");
}

}  // namespace

std::string VolumeHomes::refusalText() const {
    switch (refusal) {
        case Refusal::noUsersFolder: return "it has no Users folder";
        case Refusal::noHome: return "no folder in its Users folder holds a Library";
        case Refusal::none: break;
    }
    return "";
}

VolumeHomes homesOn(const std::string& rootFolder) {
    VolumeHomes homes;
    // An empty root means "/", and base drops that slash, so the path is "/Users" rather than
    // "//Users".
    const std::string root = rootFolder.empty() ? "/" : rootFolder;
    const std::string base = root == "/" ? "" : root;
    fs::UniqueFd users = platform::openInVolume(root, base + "/Users", O_RDONLY | O_DIRECTORY);
    if (!users) {
        homes.refusal = VolumeHomes::Refusal::noUsersFolder;
        return homes;
    }
    const int usersFd = users.get();
    DIR* dir = ::fdopendir(usersFd);
    if (!dir) {
        homes.refusal = VolumeHomes::Refusal::noUsersFolder;
        return homes;
    }
    // The descriptor is given up only once fdopendir has succeeded; after that, closedir closes
    // it.
    users.release();
    std::size_t entries = 0;
    while (dirent* entry = ::readdir(dir)) {
        if (++entries > VolumeHomes::kMaxEntries) {
            homes.more = true;
            break;
        }
        // DT_UNKNOWN is let through because some file systems fill in no type; isHome decides with
        // fstatat.
        if (entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) continue;
        if (!isHome(usersFd, entry->d_name)) continue;
        // Once kMaxHomes homes are found, reading goes on only so that kMaxEntries still caps it.
        if (homes.names.size() == VolumeHomes::kMaxHomes) {
            homes.more = true;
            continue;
        }
        homes.names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    std::sort(homes.names.begin(), homes.names.end());
    if (homes.names.empty()) homes.refusal = VolumeHomes::Refusal::noHome;
    return homes;
}

platform::ProcessContext contextForHome(const std::string& root, const std::string& name) {
    auto context = platform::ProcessContext::fromEnvironment(root);
    context.processHome = "/Users/" + name;
    context.passwdHome = context.processHome;
    context.loginName = name;
    return context;
}

}  // namespace fundora::volumes
