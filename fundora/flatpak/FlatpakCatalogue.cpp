#include "fundora/flatpak/FlatpakCatalogue.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include "fundora/Directory.h"
#include "fundora/flatpak/KeyFile.h"
#include "fundora/fs/UniqueFd.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/volume/VolumePath.h"

namespace fundora::flatpak {
namespace {

using fs::UniqueFd;

// What reading one installation found: the deployed ids, or why it could not be read.
struct Reading {
    std::vector<std::string> ids;
    std::optional<std::string> failure;
    void fail(std::string why) {
        if (!failure) failure = std::move(why);
    }
};

std::string errorText(int error) { return std::strerror(error); }

// Calls `fn` with the name of every visible real folder directly in the open folder;
// false, with errno, when the folder cannot be listed.
bool eachFolder(int dirfd, const std::function<void(const std::string&)>& fn) {
    UniqueFd copy(::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!copy) return false;
    DIR* dir = ::fdopendir(copy.get());
    if (!dir) return false;
    copy.release();
    std::vector<std::string> names;
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            folder = ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder) names.emplace_back(entry->d_name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(dir);
    if (error != 0) {
        errno = error;
        return false;
    }
    for (const auto& name : names) fn(name);
    return true;
}

UniqueFd openRealFolder(int dirfd, const std::string& name) {
    return UniqueFd(::openat(dirfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Whether nothing is there to read, as opposed to something there that cannot be read.
bool nothingThere(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP || error == EXDEV; }

// Whether the path leads to a folder, resolved with the application's folder as "/".
// A folder that is there but cannot be read is a failure of the reading.
bool leadsToFolder(int appFolder, const std::string& relative, Reading& reading, const std::string& where) {
    if (platform::openBelow(appFolder, relative, O_PATH | O_DIRECTORY)) return true;
    if (!nothingThere(errno)) reading.fail(where + "/" + relative + ": " + errorText(errno));
    return false;
}

bool isDeployed(int appFolder, Reading& reading, const std::string& where) {
    if (leadsToFolder(appFolder, "current", reading, where)) return true;
    bool deployed = false;
    const bool listed = eachFolder(appFolder, [&](const std::string& arch) {
        if (deployed) return;
        UniqueFd archFolder = openRealFolder(appFolder, arch);
        if (!archFolder) {
            if (!nothingThere(errno)) reading.fail(where + "/" + arch + ": " + errorText(errno));
            return;
        }
        if (!eachFolder(archFolder.get(), [&](const std::string& branch) {
                if (!deployed) deployed = leadsToFolder(appFolder, arch + "/" + branch + "/active", reading, where);
            }))
            reading.fail(where + "/" + arch + ": " + errorText(errno));
    });
    if (!listed) reading.fail(where + ": " + errorText(errno));
    return deployed;
}

// Reads one installation. A system or user installation that does not exist has
// nothing installed; an extra one was named in the configuration, so it must be there
// (a disk that is not plugged in may hold its applications).
Reading readInstallation(const std::string& path, bool mustExist) {
    Reading reading;
    UniqueFd installation(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!installation) {
        const int error = errno;
        if (error != ENOENT || mustExist)
            reading.fail(error == ENOENT ? "not found (on a disk that is not connected?)" : errorText(error));
        return reading;
    }
    UniqueFd apps = openRealFolder(installation.get(), "app");
    if (!apps) {
        const int error = errno;
        // No app folder: an installation holding runtimes only. Anything else there
        // (a link, a file, a folder we may not read) hides what is installed.
        if (error != ENOENT) reading.fail("app: " + errorText(error));
        return reading;
    }
    const bool listed = eachFolder(apps.get(), [&](const std::string& id) {
        UniqueFd app = openRealFolder(apps.get(), id);
        if (!app) {
            if (!nothingThere(errno)) reading.fail("app/" + id + ": " + errorText(errno));
            return;
        }
        if (isDeployed(app.get(), reading, "app/" + id)) reading.ids.push_back(id);
    });
    if (!listed) reading.fail("app: " + errorText(errno));
    return reading;
}

}  // namespace

std::vector<FlatpakInstallation> FlatpakCatalogue::parseInstallationConfig(const std::string& text) {
    std::vector<FlatpakInstallation> found;
    const KeyFile file = KeyFile::parse(text);
    const std::string prefix = "Installation \"";
    for (const auto& group : file.groups()) {
        if (group.rfind(prefix, 0) != 0 || group.size() <= prefix.size() || group.back() != '"') continue;
        auto path = file.value(group, "Path");
        if (!path || path->empty() || path->front() != '/') continue;
        found.push_back({FlatpakInstallation::Kind::extra, group.substr(prefix.size(), group.size() - prefix.size() - 1),
                         *path});
    }
    return found;
}

std::vector<FlatpakInstallation> FlatpakCatalogue::installations(std::vector<UnreadableInstallation>* unreadable) {
    const auto context = platform::current();
    std::vector<FlatpakInstallation> all;
    all.push_back({FlatpakInstallation::Kind::system, "default", context->flatpak.systemDir});
    all.push_back({FlatpakInstallation::Kind::user, "user",
                   context->flatpak.userDir ? *context->flatpak.userDir
                                            : Directory::url(Directory::user).path + "/.local/share/flatpak"});
    auto failed = [&](std::string name, std::string path, std::string reason) {
        if (unreadable) unreadable->push_back({std::move(name), std::move(path), std::move(reason)});
    };
    const std::string configPath = context->flatpak.configDir + "/installations.d";
    UniqueFd config(::open(configPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!config) {
        // No such folder: no extra installations. One that cannot be read may name some.
        if (errno != ENOENT) failed("installations.d", configPath, errorText(errno));
        return all;
    }
    std::vector<std::string> files;
    UniqueFd listing(::dup(config.get()));
    DIR* dir = listing ? ::fdopendir(listing.get()) : nullptr;
    if (!dir) {
        failed("installations.d", configPath, errorText(errno));
        return all;
    }
    listing.release();
    errno = 0;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name[0] != '.' && name.size() > 5 && name.compare(name.size() - 5, 5, ".conf") == 0)
            files.push_back(name);
        errno = 0;
    }
    if (errno != 0) failed("installations.d", configPath, errorText(errno));
    ::closedir(dir);
    std::sort(files.begin(), files.end());
    for (const auto& name : files) {
        // The configuration folder belongs to this computer's administrator; a link to
        // a file there is as good as the file.
        std::string why;
        auto text = readSmallFile(config.get(), name.c_str(), kMaxConfigBytes, true, &why);
        if (!text) {
            failed(name, configPath + "/" + name, why);
            continue;
        }
        for (auto& installation : parseInstallationConfig(*text)) all.push_back(std::move(installation));
    }
    return all;
}

std::vector<std::string> FlatpakCatalogue::deployedApps(const std::string& installationPath, std::string* whyUnreadable) {
    Reading reading = readInstallation(installationPath, false);
    if (whyUnreadable) *whyUnreadable = reading.failure.value_or("");
    return std::move(reading.ids);
}

CatalogueReading FlatpakCatalogue::read() {
    CatalogueReading out;
    for (const auto& installation : installations(&out.unreadable)) {
        Reading reading = readInstallation(installation.path, installation.kind == FlatpakInstallation::Kind::extra);
        if (reading.failure) out.unreadable.push_back({installation.name, installation.path, *reading.failure});
        for (auto& id : reading.ids) out.apps.push_back({std::move(id), installation.name});
    }
    return out;
}

std::vector<InstalledFlatpak> FlatpakCatalogue::installedApps() { return read().apps; }

}  // namespace fundora::flatpak
