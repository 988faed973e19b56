/*
 * Encodes a folder as a small byte record and reads it back. The record is the magic bytes, a
 * version byte, the folder's device and inode (8 bytes each, most significant first), a 4-byte
 * path length and the path itself. create() writes a record only for an absolute path naming a
 * real folder the process can read and enter. resolve() checks the record's shape, looks at what
 * is at the path now, and flags it stale unless that is a folder with the same device and inode.
 * startAccessing() only repeats the usability check, and stopAccessing() does nothing.
 */
#include "fundora/platform/Bookmarks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

namespace fundora::platform::Bookmarks {
namespace {

constexpr char kMagic[] = "RLKBM";
constexpr std::size_t kMagicSize = 5;
constexpr std::uint8_t kVersion = 1;
// 5 magic + 1 version + 8 device + 8 inode + 4 length gives a 26-byte header before the path.
constexpr std::size_t kHeaderSize = kMagicSize + 1 + 8 + 8 + 4;
constexpr std::uint32_t kMaxPath = 64 * 1024;

// Writes the low `bytes` bytes of `value`, most significant first; value 0x0102 with bytes 4 gives
// 00 00 01 02.
void put(Data& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// The caller keeps at + bytes within `in`; resolve() checks the header size before its first read.
std::uint64_t get(const Data& in, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | in[at + static_cast<std::size_t>(i)];
    return v;
}

bool isUsableFolder(const std::string& path, struct stat& st) {
    // lstat does not follow links, so a symbolic link to a folder fails the S_ISDIR test.
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(path.c_str(), R_OK | X_OK) == 0;
}

}  // namespace

std::optional<Data> create(const Url& folder) {
    struct stat st {};
    // The path must fit in the 4-byte length field and stay within the limit resolve() enforces,
    // so any record created here can be resolved.
    if (folder.path.empty() || folder.path.front() != '/' || folder.path.size() > kMaxPath) return std::nullopt;
    if (!isUsableFolder(folder.path, st)) return std::nullopt;
    Data out(kMagic, kMagic + kMagicSize);
    out.push_back(kVersion);
    put(out, static_cast<std::uint64_t>(st.st_dev), 8);
    put(out, static_cast<std::uint64_t>(st.st_ino), 8);
    put(out, folder.path.size(), 4);
    out.insert(out.end(), folder.path.begin(), folder.path.end());
    return out;
}

std::optional<Resolved> resolve(const Data& data) {
    if (data.size() < kHeaderSize || std::memcmp(data.data(), kMagic, kMagicSize) != 0) return std::nullopt;
    if (data[kMagicSize] != kVersion) return std::nullopt;
    const std::uint64_t dev = get(data, kMagicSize + 1, 8);
    const std::uint64_t ino = get(data, kMagicSize + 9, 8);
    const std::uint64_t length = get(data, kMagicSize + 17, 4);
    // The record must end exactly where the path ends: a 10-byte path needs 36 bytes, and a
    // trailing byte more is rejected.
    if (length == 0 || length > kMaxPath || data.size() != kHeaderSize + length) return std::nullopt;
    std::string path(data.begin() + kHeaderSize, data.end());
    // length != 0 makes front() safe; an embedded NUL would silently cut the path short at
    // c_str().
    if (path.front() != '/' || path.find('\0') != std::string::npos) return std::nullopt;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return std::nullopt;  // nothing there any more
    // A non-folder, or a folder with another device or inode, still resolves to the path but with
    // stale set.
    const bool same = S_ISDIR(st.st_mode) && static_cast<std::uint64_t>(st.st_dev) == dev &&
                      static_cast<std::uint64_t>(st.st_ino) == ino;
    return Resolved{Url(path, true), !same};
}

bool startAccessing(const Url& folder) {
    struct stat st {};
    return isUsableFolder(folder.path, st);
}

void stopAccessing(const Url&) {}

}  // namespace fundora::platform::Bookmarks
