/*
 * Writes a whole file through a mkstemp temporary beside it, fsync and rename, making any missing
 * parent folders first. When the process runs as root, the file and each folder it makes are given
 * to the owner of the folder that holds them. Also reads a whole file and writes a whole buffer,
 * retrying after EINTR.
 */
#include "fundora/settings/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fundora/fs/UniqueFd.h"

namespace fundora::platform {
namespace {

// Run as root on another user's behalf (a home given by HOME or --home), what is made
// in that user's folders belongs to that user: the owner of the folder it is made in.
void ownLikeFolder(int fd, const std::string& folder) {
    if (::geteuid() != 0) return;
    struct stat st {};
    // A folder owned by root (uid and gid both 0), or one that cannot be stat'ed, leaves the new
    // item as it is.
    if (::stat(folder.c_str(), &st) != 0 || (st.st_uid == 0 && st.st_gid == 0)) return;
    // Should it fail, the file stays root's; the write itself still holds.
    [[maybe_unused]] const int changed = ::fchown(fd, st.st_uid, st.st_gid);
}

void makeFolders(const std::string& folder) {
    // For "/a/b/c" the prefixes made are "/a", "/a/b" and then the whole path (find returns npos
    // and ends the loop). A prefix that already exists fails mkdir and is skipped, so only folders
    // made here change owner.
    for (std::size_t at = 1; at != std::string::npos;) {
        at = folder.find('/', at + 1);
        const std::string made = folder.substr(0, at);
        if (::mkdir(made.c_str(), 0700) != 0) continue;
        fs::UniqueFd fd(::open(made.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        const std::size_t slash = made.rfind('/');
        // The owner is taken from the folder one level up; for "/a" that is "/".
        if (fd) ownLikeFolder(fd.get(), slash == 0 ? "/" : made.substr(0, slash));
    }
}


}  // namespace

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of zero bytes would otherwise loop forever, so it is reported as EIO.
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* error) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
    makeFolders(folder);
    std::string temp = path + ".tmp-XXXXXX";
    // mkstemp fills in the XXXXXX of `temp` in place, so `temp` then names the created file for
    // the rename or unlink below.
    fs::UniqueFd fd(::mkstemp(temp.data()));
    if (!fd) {
        if (error) *error = std::strerror(errno);
        return false;
    }
    ownLikeFolder(fd.get(), folder);
    bool ok = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    // errno is saved before closing the descriptor, because the close can overwrite it.
    int failure = errno;
    fd.reset();
    if (ok && ::rename(temp.c_str(), path.c_str()) == 0) {
        fs::UniqueFd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        // Syncing the folder makes the rename itself survive a crash.
        if (dir) ::fsync(dir.get());
        return true;
    }
    // When the write and sync succeeded, the failure reported is the rename's.
    if (ok) failure = errno;
    ::unlink(temp.c_str());
    if (error) *error = std::strerror(failure);
    return false;
}

bool readWholeFile(const std::string& path, std::string& bytes) {
    fs::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!fd) return false;
    bytes.clear();
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace fundora::platform
