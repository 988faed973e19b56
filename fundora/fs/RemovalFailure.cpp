/*
 * Explains a failed removal in words. For permission errors it reads the inode flags of the entry,
 * then of its folder, and names an immutable or append-only mark with the chattr option that lifts
 * it. Other errors keep the system's message.
 */
#include "fundora/fs/RemovalFailure.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "fundora/fs/UniqueFd.h"

namespace fundora::fs {
namespace {

// The inode flags (chattr) of an open object; 0 when they cannot be read.
int flagsOf(const UniqueFd& fd) {
    int flags = 0;
    if (!fd || ::ioctl(fd.get(), FS_IOC_GETFLAGS, &flags) != 0) return 0;
    return flags;
}

int entryFlags(int parentfd, const char* name) {
    struct stat st {};
    if (::fstatat(parentfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return 0;
    // Only regular files and folders are opened to read flags; links, FIFOs and devices give 0,
    // and O_NONBLOCK keeps the open from waiting.
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode)) return 0;
    return flagsOf(UniqueFd(::openat(parentfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)));
}

}  // namespace

std::string removalFailure(int parentfd, const char* name, int error) {
    if (error != EPERM && error != EACCES) return std::strerror(error);
    const int own = entryFlags(parentfd, name);
    if (own & FS_IMMUTABLE_FL) return "marked immutable; `chattr -i` lifts it";
    if (own & FS_APPEND_FL) return "marked append-only; `chattr -a` lifts it";
    const int folder = flagsOf(UniqueFd(::openat(parentfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
    if (folder & FS_IMMUTABLE_FL) return "its folder is marked immutable; `chattr -i` on the folder lifts it";
    if (folder & FS_APPEND_FL) return "its folder is marked append-only; `chattr -a` on the folder lifts it";
    // With no flag found, EACCES points at the folder's permissions, while EPERM keeps the
    // system's message.
    if (error == EACCES) return "no write permission on the folder holding it";
    return std::strerror(error);
}

}  // namespace fundora::fs
