#pragma once
// Which file-system object an entry is: its device, inode number, kind and creation
// (birth) time. Inode numbers are reused once a file is deleted — ext4 readily hands
// the same number to a folder made right after another was removed — so the birth
// time is what tells a replacement apart from the original. File systems that keep no
// birth time leave it unset; there device, inode and kind alone decide.
//
// Taken from an open descriptor (never from a path), so it describes exactly the
// object that was opened. Plain value type.
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

namespace fundora::fs {

struct BirthTime {
    std::int64_t seconds = 0;
    std::uint32_t nanoseconds = 0;
    friend bool operator==(const BirthTime&, const BirthTime&) = default;
};

struct ItemIdentity {
    std::uint64_t device = 0;      // st_dev
    std::uint64_t inode = 0;       // 0: nothing was there when the identity was taken
    std::uint32_t type = 0;        // the S_IFMT bits of st_mode (folder, file, link...)
    std::optional<BirthTime> birth;

    // Whether an object was there.
    bool known() const { return inode != 0; }
    friend bool operator==(const ItemIdentity&, const ItemIdentity&) = default;

    // "folder", "file", "link" or "other": the kind as a word, for reports and files.
    std::string kindName() const;
    // The S_IFMT bits of a kind word; 0 for a word that names none.
    static std::uint32_t typeNamed(const std::string& kind);
};

// The identity of the object open as `fd` (any descriptor, O_PATH included); an
// unknown identity (inode 0) when it cannot be read.
ItemIdentity identityOf(int fd);

// The identity of `name` inside the open folder `dirfd`, the entry itself when it is
// a link; unknown when nothing is there.
ItemIdentity identityAt(int dirfd, const char* name);

// The identity in a statx result that asked for at least STATX_TYPE | STATX_INO |
// STATX_BTIME, for a caller that reads more of the object in the same call.
ItemIdentity identityFrom(const struct statx& stx);

}  // namespace fundora::fs
