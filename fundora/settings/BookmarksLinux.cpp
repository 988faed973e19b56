#include "fundora/settings/Bookmarks.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "fundora/fs/UniqueFd.h"
#include "fundora/volume/VolumePath.h"
#include "fundora/volume/VolumeRealPath.h"

namespace fundora::platform::Bookmarks {
namespace {

constexpr char kMagic[] = "RLKBM";
constexpr std::size_t kMagicSize = 5;
constexpr std::uint8_t kVersion = 2;
// magic, version, flags, file system, inode, birth seconds, birth nanoseconds,
// generation, path length; then the path.
constexpr std::size_t kHeaderSize = kMagicSize + 1 + 1 + 8 + 8 + 8 + 4 + 4 + 4;
constexpr std::uint32_t kMaxPath = 64 * 1024;
constexpr std::uint8_t kHasBirthTime = 1;
constexpr std::uint8_t kHasGeneration = 2;

struct Identity {
    std::uint8_t flags = 0;
    std::uint64_t fileSystem = 0;
    std::uint64_t inode = 0;
    std::int64_t birthSeconds = 0;
    std::uint32_t birthNanoseconds = 0;
    std::uint32_t generation = 0;
    friend bool operator==(const Identity&, const Identity&) = default;
};

void put(Data& out, std::uint64_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

std::uint64_t get(const Data& in, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v = v << 8 | in[at + static_cast<std::size_t>(i)];
    return v;
}

// The folder at a host path, opened inside the volume: links are followed as the
// volume means them, and nothing outside the volume root is reached.
fs::UniqueFd openFolder(const std::string& path, int extraFlags = 0) {
    return openInVolume(path, O_RDONLY | O_DIRECTORY | extraFlags);
}

std::optional<Identity> identityOf(int fd) {
    struct statx sx {};
    if (::statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_BTIME | STATX_TYPE, &sx) != 0 || !S_ISDIR(sx.stx_mode))
        return std::nullopt;
    Identity id;
    id.inode = sx.stx_ino;
    struct statfs sfs {};
    std::uint64_t fsid = 0;
    if (::fstatfs(fd, &sfs) == 0) {
        int parts[2];
        static_assert(sizeof parts == sizeof sfs.f_fsid);
        std::memcpy(parts, &sfs.f_fsid, sizeof parts);
        fsid = static_cast<std::uint64_t>(static_cast<std::uint32_t>(parts[0])) << 32 |
               static_cast<std::uint32_t>(parts[1]);
    }
    // Without a file-system id the device number is the best there is.
    id.fileSystem = fsid != 0 ? fsid : (std::uint64_t{sx.stx_dev_major} << 32 | sx.stx_dev_minor);
    if (sx.stx_mask & STATX_BTIME) {
        id.flags |= kHasBirthTime;
        id.birthSeconds = sx.stx_btime.tv_sec;
        id.birthNanoseconds = sx.stx_btime.tv_nsec;
    }
    int generation = 0;
    if (::ioctl(fd, FS_IOC_GETVERSION, &generation) == 0) {
        id.flags |= kHasGeneration;
        id.generation = static_cast<std::uint32_t>(generation);
    }
    return id;
}

// Whether this process may list and enter an open folder.
bool canEnter(int fd) { return ::faccessat(fd, ".", R_OK | X_OK, 0) == 0; }

}  // namespace

std::optional<Data> create(const Url& folder) {
    if (folder.path.empty() || folder.path.front() != '/' || folder.path.size() > kMaxPath) return std::nullopt;
    fs::UniqueFd fd = openFolder(folder.path);
    if (!fd) return std::nullopt;
    // Where the folder really is, links resolved, below the volume root as it was named.
    auto path = realPathInVolume(fd.get());
    auto id = identityOf(fd.get());
    if (!path || !id || path->size() > kMaxPath || !canEnter(fd.get())) return std::nullopt;
    Data out(kMagic, kMagic + kMagicSize);
    out.push_back(kVersion);
    out.push_back(id->flags);
    put(out, id->fileSystem, 8);
    put(out, id->inode, 8);
    put(out, static_cast<std::uint64_t>(id->birthSeconds), 8);
    put(out, id->birthNanoseconds, 4);
    put(out, id->generation, 4);
    put(out, path->size(), 4);
    out.insert(out.end(), path->begin(), path->end());
    return out;
}

namespace {

struct Decoded {
    Identity identity;
    std::string path;
};

std::optional<Decoded> decode(const Data& data) {
    if (data.size() < kHeaderSize || std::memcmp(data.data(), kMagic, kMagicSize) != 0) return std::nullopt;
    if (data[kMagicSize] != kVersion) return std::nullopt;
    Decoded d;
    std::size_t at = kMagicSize + 1;
    d.identity.flags = data[at];
    at += 1;
    d.identity.fileSystem = get(data, at, 8);
    at += 8;
    d.identity.inode = get(data, at, 8);
    at += 8;
    d.identity.birthSeconds = static_cast<std::int64_t>(get(data, at, 8));
    at += 8;
    d.identity.birthNanoseconds = static_cast<std::uint32_t>(get(data, at, 4));
    at += 4;
    d.identity.generation = static_cast<std::uint32_t>(get(data, at, 4));
    at += 4;
    const std::uint64_t length = get(data, at, 4);
    if (length == 0 || length > kMaxPath || data.size() != kHeaderSize + length) return std::nullopt;
    if (d.identity.flags & ~(kHasBirthTime | kHasGeneration)) return std::nullopt;
    d.path.assign(data.begin() + kHeaderSize, data.end());
    if (d.path.front() != '/' || d.path.find('\0') != std::string::npos) return std::nullopt;
    return d;
}

}  // namespace

std::optional<Url> folderOf(const Data& data) {
    auto d = decode(data);
    if (!d) return std::nullopt;
    return Url(d->path, true);
}

std::optional<Resolved> resolve(const Data& data) {
    auto d = decode(data);
    if (!d) return std::nullopt;
    // Not followed: the bookmark names the folder itself, and a link put in its place
    // is not that folder.
    struct stat st {};
    if (!lstatInVolume(d->path, st)) return std::nullopt;  // nothing there any more
    if (!S_ISDIR(st.st_mode)) return Resolved{Url(d->path, true), true};
    fs::UniqueFd fd = openFolder(d->path, O_NOFOLLOW);
    auto now = fd ? identityOf(fd.get()) : std::nullopt;
    // What the folder kept when the bookmark was made must still be the same; what it
    // did not keep cannot be compared.
    bool same = now && now->fileSystem == d->identity.fileSystem && now->inode == d->identity.inode &&
                (now->flags & d->identity.flags) == d->identity.flags;
    if (same && (d->identity.flags & kHasBirthTime))
        same = now->birthSeconds == d->identity.birthSeconds && now->birthNanoseconds == d->identity.birthNanoseconds;
    if (same && (d->identity.flags & kHasGeneration)) same = now->generation == d->identity.generation;
    return Resolved{Url(d->path, true), !same};
}

std::optional<Access> startAccessing(const Resolved& resolved) {
    if (resolved.stale) return std::nullopt;
    fs::UniqueFd fd = openFolder(resolved.url.path, O_NOFOLLOW);
    if (!fd || !canEnter(fd.get())) return std::nullopt;
    return Access(resolved.url);
}

}  // namespace fundora::platform::Bookmarks
