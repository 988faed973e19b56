/*
 * Rewrites a regular file whole: the parent folder is opened inside the volume, the old file is
 * pinned by an O_PATH descriptor and checked, and the new bytes are written, chmodded and flushed
 * in a fresh temporary file beside it. The old file's identity is checked again before a rename
 * puts the temporary file in its place. Each failure after the temporary file exists deletes it
 * before returning the reason.
 */
#include "fundora/fs/ReplaceContents.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "fundora/fs/UniqueFd.h"
#include "fundora/settings/AtomicFile.h"
#include "fundora/volume/VolumePath.h"

namespace fundora::fs {
namespace {

// Reads errno when called, so it must run before any later call that could overwrite errno.
std::string failure(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

std::optional<std::string> replaceContents(const std::string& hostPath, const std::string& bytes,
                                           const ItemIdentity* scanned) {
    auto parent = platform::openParentInVolume(hostPath);
    if (!parent.folder) return failure("its folder could not be opened");
    // A real descriptor of the folder: O_PATH ones cannot be flushed.
    UniqueFd folder(::openat(parent.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder) return failure("its folder could not be opened");
    const char* name = parent.name.c_str();
    // Opened without following a link, so a link at the name is opened as the link itself and then
    // rejected as not a regular file.
    UniqueFd old(::openat(folder.get(), name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
    if (!old) return failure("it could not be opened");
    struct stat st {};
    if (::fstat(old.get(), &st) != 0) return failure("it could not be read");
    if (!S_ISREG(st.st_mode)) return std::string("it is not a regular file");
    if (scanned && identityOf(old.get()) != *scanned) return std::string("it was replaced since the search");

    std::random_device random;
    std::string temporary;
    UniqueFd out;
    // At most 16 random names are tried; only a name that already exists leads to another try.
    for (int attempt = 0; attempt < 16 && !out; ++attempt) {
        temporary = "." + parent.name + ".relikto-" + std::to_string(random());
        out = UniqueFd(::openat(folder.get(), temporary.c_str(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, st.st_mode & 07777));
        // Any error other than EEXIST would recur with every name, so the loop stops.
        if (!out && errno != EEXIST) break;
    }
    if (!out) return failure("a file beside it could not be made");
    // Run as root for another user's home, the file stays theirs (an ordinary user
    // cannot give files away, and has no need to).
    if (::geteuid() == 0) (void)::fchown(out.get(), st.st_uid, st.st_gid);
    // fchmod runs again because the mode given to openat is reduced by the umask.
    const bool written = platform::writeAll(out.get(), bytes) && ::fchmod(out.get(), st.st_mode & 07777) == 0 &&
                         ::fsync(out.get()) == 0;
    if (!written) {
        // The reason is built before unlinkat, which could change errno.
        const std::string why = failure("the new contents could not be written");
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return why;
    }
    // Still the same object as checked above: a file swapped in meanwhile is left alone.
    if (identityAt(folder.get(), name) != identityOf(old.get())) {
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return std::string("it was replaced while it was being rewritten");
    }
    if (::renameat(folder.get(), temporary.c_str(), folder.get(), name) != 0) {
        const std::string why = failure("the new contents could not take its place");
        ::unlinkat(folder.get(), temporary.c_str(), 0);
        return why;
    }
    ::fsync(folder.get());
    return std::nullopt;
}

}  // namespace fundora::fs
