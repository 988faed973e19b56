/*
 * Reads a small file whole after judging it twice: by name (stat, lstat or fstatat), then by fstat
 * of the descriptor actually opened, both through judged. readOpened does the second judgement and
 * the reading. The two public functions differ only in how they name and open the file. Every
 * result is built by refused or failedWith, or by readOpened on success.
 */
#include "fundora/fs/BoundedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fundora/fs/UniqueFd.h"

namespace fundora::fs {
namespace {

BoundedFile refused(BoundedFile::Outcome outcome, std::string error) {
    BoundedFile file;
    file.outcome = outcome;
    file.error = std::move(error);
    return file;
}

BoundedFile failedWith(int error) {
    // Nothing can stand at a path below a file either.
    if (error == ENOENT || error == ENOTDIR) return refused(BoundedFile::Outcome::missing, "");
    return refused(BoundedFile::Outcome::failed, std::string("cannot be read: ") + std::strerror(error));
}

// The refusal for what `st` describes, if any.
bool judged(const struct stat& st, std::uint64_t maxBytes, BoundedFile& out) {
    // Returns true with out set to the refusal, false when the file may be read; a link can only
    // appear here from the by-name checks that do not follow it.
    if (S_ISLNK(st.st_mode)) {
        out = refused(BoundedFile::Outcome::link, "is a symbolic link; nothing was read");
    } else if (!S_ISREG(st.st_mode)) {
        out = refused(BoundedFile::Outcome::notRegular, "is not a regular file; nothing was read");
    } else if (static_cast<std::uint64_t>(st.st_size) > maxBytes) {
        out = refused(BoundedFile::Outcome::tooLarge,
                      "is larger than " + std::to_string(maxBytes) + " bytes; nothing was read");
    } else {
        return false;
    }
    return true;
}

// Reads the open descriptor whole, judging it first.
BoundedFile readOpened(int fd, std::uint64_t maxBytes) {
    BoundedFile out;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return failedWith(errno);
    if (judged(st, maxBytes, out)) return out;
    out.bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    // Reads in 64 KiB pieces until end of file or until the bytes exceed maxBytes. With maxBytes
    // 100, a 100-byte file reads 100, then 0, and is returned; one grown to 150 after fstat
    // exceeds 100 after the first read and is refused as tooLarge with its bytes dropped.
    while (out.bytes.size() <= maxBytes) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return failedWith(errno);
        if (n == 0) {
            out.outcome = BoundedFile::Outcome::read;
            return out;
        }
        out.bytes.append(buffer, static_cast<std::size_t>(n));
    }
    return refused(BoundedFile::Outcome::tooLarge,
                   "is larger than " + std::to_string(maxBytes) + " bytes; nothing was read");
}

}  // namespace

BoundedFile readBoundedFile(const std::string& path, std::uint64_t maxBytes, LastLink lastLink) {
    const bool follow = lastLink == LastLink::followed;
    BoundedFile out;
    struct stat st {};
    // stat follows a link at the last component; lstat reports the link itself so judged refuses
    // it.
    if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return failedWith(errno);
    if (judged(st, maxBytes, out)) return out;
    // Opened without waiting; then judged again, in case the name now leads elsewhere.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | (follow ? 0 : O_NOFOLLOW)));
    if (!fd) {
        // With O_NOFOLLOW, ELOOP means a link was placed at the name after lstat; when following,
        // ELOOP is a loop of links and an ordinary failure.
        if (errno == ELOOP && !follow) return refused(BoundedFile::Outcome::link, "is a symbolic link; nothing was read");
        return failedWith(errno);
    }
    return readOpened(fd.get(), maxBytes);
}

BoundedFile readBoundedFileAt(int dirfd, const std::string& name, std::uint64_t maxBytes, ItemIdentity* identity) {
    BoundedFile out;
    struct stat st {};
    if (::fstatat(dirfd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return failedWith(errno);
    if (judged(st, maxBytes, out)) return out;
    UniqueFd fd(::openat(dirfd, name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | O_NOFOLLOW));
    if (!fd) {
        if (errno == ELOOP) return refused(BoundedFile::Outcome::link, "is a symbolic link; nothing was read");
        return failedWith(errno);
    }
    // Taken from the descriptor that is read next, so the identity describes the object whose
    // bytes are returned even if the name changes meanwhile.
    if (identity) *identity = identityOf(fd.get());
    return readOpened(fd.get(), maxBytes);
}

}  // namespace fundora::fs
