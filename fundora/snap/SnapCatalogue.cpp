#include "fundora/snap/SnapCatalogue.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include "fundora/fs/UniqueFd.h"
#include "fundora/platform/ProcessContext.h"

namespace fundora::snap {
namespace {

using fs::UniqueFd;

constexpr const char* kSuffix = ".snap";

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};
using Listing = std::unique_ptr<DIR, DirCloser>;

// Opens a listing of the open folder; null (errno set) when it cannot be listed.
Listing listingOf(int dirfd) {
    UniqueFd copy(::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (!copy) return nullptr;
    DIR* dir = ::fdopendir(copy.get());
    if (!dir) return nullptr;
    copy.release();
    return Listing(dir);
}

// Calls `fn` with the name of every entry of the open folder but "." and ".."; false,
// with errno, when the folder cannot be listed to its end.
bool eachEntry(int dirfd, const std::function<void(const char*)>& fn) {
    Listing dir = listingOf(dirfd);
    if (!dir) return false;
    errno = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) fn(entry->d_name);
        errno = 0;
    }
    return errno == 0;
}

// What stands at a system folder's path, links followed.
enum class Presence { missing, folder, unreadable };

Presence openSystemFolder(const std::string& path, UniqueFd& fd, std::vector<UnreadableSnapFolder>& unreadable) {
    fd = UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (fd) return Presence::folder;
    const int error = errno;
    if (error == ENOENT) return Presence::missing;
    unreadable.push_back({path, error == ENOTDIR ? std::string("not a folder") : std::string(std::strerror(error))});
    return Presence::unreadable;
}

// Whether the entry of an open mount folder is a folder holding any entry. A name that
// is no folder (a file, a link leading nowhere) is not a snap; one that cannot be
// opened or listed is reported.
void readMountEntry(int parent, const std::string& parentPath, const char* name, SnapReading& reading) {
    UniqueFd fd(::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        if (errno != ENOTDIR && errno != ENOENT)
            reading.unreadable.push_back({parentPath + "/" + name, std::strerror(errno)});
        return;
    }
    bool holdsEntry = false;
    if (!eachEntry(fd.get(), [&](const char*) { holdsEntry = true; }) && !holdsEntry) {
        reading.unreadable.push_back({parentPath + "/" + name, std::strerror(errno)});
        return;
    }
    if (holdsEntry) reading.installed.insert(name);
}

// <root>/snap or <root>/var/lib/snapd/snap: every folder in it holding an entry.
void readMountFolder(const std::string& path, SnapReading& reading) {
    UniqueFd fd;
    if (openSystemFolder(path, fd, reading.unreadable) != Presence::folder) return;
    std::vector<std::string> names;
    if (!eachEntry(fd.get(), [&](const char* name) { names.emplace_back(name); })) {
        reading.unreadable.push_back({path, std::strerror(errno)});
        return;
    }
    for (const auto& name : names) readMountEntry(fd.get(), path, name.c_str(), reading);
}

// <root>/var/lib/snapd/snaps: the instance of every "<instance>_<revision>.snap".
void readSnapFiles(const std::string& path, SnapReading& reading) {
    UniqueFd fd;
    if (openSystemFolder(path, fd, reading.unreadable) != Presence::folder) return;
    const bool listed = eachEntry(fd.get(), [&](const char* name) {
        for (auto& instance : SnapCatalogue::instancesOfSnapFile(name)) reading.installed.insert(std::move(instance));
    });
    if (!listed) reading.unreadable.push_back({path, std::strerror(errno)});
}

// Whether anything stands at the path (links followed); an answer other than "nothing
// there" counts as present, so that a folder that cannot be looked at is never taken
// for snapd purged.
bool present(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 || errno != ENOENT;
}

}  // namespace

std::vector<std::string> SnapCatalogue::instancesOfSnapFile(const std::string& fileName) {
    const std::size_t suffix = std::strlen(kSuffix);
    std::vector<std::string> instances;
    if (fileName.size() <= suffix || fileName.compare(fileName.size() - suffix, suffix, kSuffix) != 0)
        return instances;
    const std::string stem = fileName.substr(0, fileName.size() - suffix);
    for (std::size_t underscore = stem.find('_', 1); underscore != std::string::npos && underscore + 1 < stem.size();
         underscore = stem.find('_', underscore + 1))
        instances.push_back(stem.substr(0, underscore));
    return instances;
}

SnapReading SnapCatalogue::read() {
    const auto context = platform::current();
    return read(context->systemRoot.empty() ? "/" : context->systemRoot);
}

SnapReading SnapCatalogue::read(const std::string& systemRoot) {
    platform::ProcessContext places;
    places.systemRoot = systemRoot;
    SnapReading reading;
    const std::string mounts = places.systemPath("/snap");
    const std::string snapd = places.systemPath("/var/lib/snapd");
    reading.snapdPresent = present(mounts) || present(snapd);
    if (!reading.snapdPresent) return reading;
    readMountFolder(mounts, reading);
    readMountFolder(places.systemPath("/var/lib/snapd/snap"), reading);
    readSnapFiles(places.systemPath("/var/lib/snapd/snaps"), reading);
    return reading;
}

}  // namespace fundora::snap
