/*
 * Lists the ids of running Flatpak applications from the instance folders under the runtime
 * folder's .flatpak directory. The folder names are collected and the listing closed first. Then
 * each instance is opened relative to that directory, its info file is parsed as a key file, and
 * its pid is checked by ended.
 */
#include "fundora/flatpak/RunningFlatpaks.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "fundora/flatpak/KeyFile.h"
#include "fundora/fs/UniqueFd.h"
#include "fundora/platform/ProcessContext.h"

namespace fundora::flatpak {
namespace {

using fs::UniqueFd;

// True only when pid holds a positive number and signal 0 fails with ESRCH; a missing or
// unparsable file, or EPERM for another user's process, counts as running.
bool ended(int instance) {
    auto text = readSmallFile(instance, "pid", 64);
    if (!text) return false;
    char* end = nullptr;
    const long pid = std::strtol(text->c_str(), &end, 10);
    if (pid <= 0 || end == text->c_str()) return false;
    return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::vector<std::string> RunningFlatpaks::ids() { return ids(platform::current()->flatpak.runtimeDir); }

std::vector<std::string> RunningFlatpaks::ids(const std::string& runtimeDir) {
    std::vector<std::string> found;
    if (runtimeDir.empty()) return found;
    UniqueFd runtime(::open(runtimeDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!runtime) return found;
    UniqueFd instances(::openat(runtime.get(), ".flatpak", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!instances) return found;
    std::vector<std::string> names;
    // fdopendir takes over its descriptor and closedir closes it, so a duplicate is listed while
    // instances stays open for openat below; release keeps UniqueFd from closing it again.
    UniqueFd listing(::dup(instances.get()));
    if (DIR* dir = listing ? ::fdopendir(listing.get()) : nullptr) {
        listing.release();
        while (dirent* entry = ::readdir(dir))
            if (entry->d_name[0] != '.') names.emplace_back(entry->d_name);
        ::closedir(dir);
    }
    for (const auto& name : names) {
        UniqueFd instance(::openat(instances.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!instance) continue;
        auto info = readSmallFile(instance.get(), "info");
        if (!info) continue;
        auto id = KeyFile::parse(*info).value("Application", "name");
        if (!id || id->empty() || ended(instance.get())) continue;
        // Several instances of one application give one id, at the position of the first.
        if (std::find(found.begin(), found.end(), *id) == found.end()) found.push_back(*id);
    }
    return found;
}

}  // namespace fundora::flatpak
