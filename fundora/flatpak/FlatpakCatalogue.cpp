#include "fundora/flatpak/FlatpakCatalogue.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "fundora/Directory.h"
#include "fundora/flatpak/KeyFile.h"
#include "fundora/fs/UniqueFd.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/platform/VolumePath.h"

namespace fundora::flatpak {
namespace {

using fs::UniqueFd;

// Calls `fn` with the name of every visible real folder directly in the open folder.
void eachFolder(int dirfd, const std::function<void(const std::string&)>& fn) {
    UniqueFd copy(::openat(dirfd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!copy) return;
    DIR* dir = ::fdopendir(copy.get());
    if (!dir) return;
    copy.release();
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        bool folder = entry->d_type == DT_DIR;
        if (entry->d_type == DT_UNKNOWN) {
            struct stat st {};
            folder = ::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        if (folder) names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    for (const auto& name : names) fn(name);
}

UniqueFd openRealFolder(int dirfd, const std::string& name) {
    return UniqueFd(::openat(dirfd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// Whether the path leads to a folder, resolved with the application's folder as "/".
bool leadsToFolder(int appFolder, const std::string& relative) {
    return static_cast<bool>(platform::openBelow(appFolder, relative, O_PATH | O_DIRECTORY));
}

bool isDeployed(int appFolder) {
    if (leadsToFolder(appFolder, "current")) return true;
    bool deployed = false;
    eachFolder(appFolder, [&](const std::string& arch) {
        if (deployed) return;
        UniqueFd archFolder = openRealFolder(appFolder, arch);
        if (!archFolder) return;
        eachFolder(archFolder.get(), [&](const std::string& branch) {
            if (!deployed) deployed = leadsToFolder(appFolder, arch + "/" + branch + "/active");
        });
    });
    return deployed;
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

std::vector<FlatpakInstallation> FlatpakCatalogue::installations() {
    const auto context = platform::current();
    std::vector<FlatpakInstallation> all;
    all.push_back({FlatpakInstallation::Kind::system, "default", context->flatpak.systemDir});
    all.push_back({FlatpakInstallation::Kind::user, "user",
                   context->flatpak.userDir ? *context->flatpak.userDir
                                            : Directory::url(Directory::user).path + "/.local/share/flatpak"});
    UniqueFd config(::open((context->flatpak.configDir + "/installations.d").c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!config) return all;
    std::vector<std::string> files;
    UniqueFd listing(::dup(config.get()));
    if (DIR* dir = listing ? ::fdopendir(listing.get()) : nullptr) {
        listing.release();
        while (dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name[0] != '.' && name.size() > 5 && name.compare(name.size() - 5, 5, ".conf") == 0)
                files.push_back(name);
        }
        ::closedir(dir);
    }
    std::sort(files.begin(), files.end());
    for (const auto& name : files) {
        // The configuration folder belongs to this computer's administrator; a link to
        // a file there is as good as the file.
        auto text = readSmallFile(config.get(), name.c_str(), 64 * 1024, true);
        if (!text) continue;
        for (auto& installation : parseInstallationConfig(*text)) all.push_back(std::move(installation));
    }
    return all;
}

std::vector<std::string> FlatpakCatalogue::deployedApps(const std::string& installationPath) {
    std::vector<std::string> ids;
    UniqueFd installation(::open(installationPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!installation) return ids;
    UniqueFd apps = openRealFolder(installation.get(), "app");
    if (!apps) return ids;
    eachFolder(apps.get(), [&](const std::string& id) {
        UniqueFd app = openRealFolder(apps.get(), id);
        if (app && isDeployed(app.get())) ids.push_back(id);
    });
    return ids;
}

std::vector<InstalledFlatpak> FlatpakCatalogue::installedApps() {
    std::vector<InstalledFlatpak> apps;
    for (const auto& installation : installations())
        for (auto& id : deployedApps(installation.path)) apps.push_back({std::move(id), installation.name});
    return apps;
}

}  // namespace fundora::flatpak
