#pragma once
// Reading a small file whole when its writer may be hostile: the settings folder's own
// files (the keep list, the Trash record, settings) and the plans a person hands over.
//
// Only a regular file is read, and only up to a limit. The file is judged before a
// byte of it is read (lstat/stat, then fstat of the descriptor opened): a FIFO, a
// device, a folder or a larger file is refused without waiting on it or filling
// memory; it is opened non-blocking, so a FIFO swapped in between cannot hang the
// reader either. A file that grows while it is read is read to one byte past the
// limit and refused there. Unless asked to follow it, a link at the last component is
// refused (a link in the folders above is the settings folder's own business).
//
// Thread rules: no shared state; call from any thread. Never throws.
#include <cstdint>
#include <string>

#include "fundora/fs/ItemIdentity.h"

namespace fundora::fs {

// The limit for the settings folder's files and plans: many times what tens of
// thousands of entries take.
inline constexpr std::uint64_t kMaxStoredFileBytes = std::uint64_t{16} << 20;

struct BoundedFile {
    enum class Outcome {
        read,        // `bytes` holds the whole file
        missing,     // nothing at the path (ENOENT, or ENOTDIR: a file above it); `bytes` is empty
        link,        // a symbolic link, not followed
        notRegular,  // a FIFO, a device, a socket, a folder
        tooLarge,    // more than the limit
        failed,      // could not be opened or read (permission, I/O): `error` says why
    };
    Outcome outcome = Outcome::failed;
    std::string bytes;
    // What is wrong, as the end of a sentence that starts with the file's name:
    // "is not a regular file; nothing was read". Empty when read or missing.
    std::string error;

    bool ok() const { return outcome == Outcome::read; }
};

enum class LastLink { refused, followed };

// Reads `path` whole when it is a regular file of at most `maxBytes`.
BoundedFile readBoundedFile(const std::string& path, std::uint64_t maxBytes = kMaxStoredFileBytes,
                            LastLink lastLink = LastLink::refused);

// The same for `name` inside the open folder `dirfd` (an O_PATH descriptor will do),
// never following a link there; `identity`, when given, receives the identity of the
// file read (fs/ItemIdentity.h), taken from the descriptor that was read.
BoundedFile readBoundedFileAt(int dirfd, const std::string& name, std::uint64_t maxBytes,
                              ItemIdentity* identity = nullptr);

}  // namespace fundora::fs
