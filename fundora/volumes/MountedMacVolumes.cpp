/*
 * Reads mount table text line by line, keeps the last entry listed for each mount point, drops
 * kernel file systems, and then keeps only folders where homesOn finds a home. Mount points are
 * unescaped from mountinfo's octal form, and a mount is read-only when either its own options or
 * the options after the separator hold "ro".
 */
#include "fundora/volumes/MountedMacVolumes.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "fundora/volumes/VolumeHomes.h"

namespace fundora::volumes {
namespace {

// mountinfo writes space, tab, newline and backslash in octal ("\040").
std::string unescaped(std::string_view field) {
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // A backslash is an escape only with three octal digits after it, and i + 3 < size ensures
        // all three exist: "a\040b" gives "a b", while a "\04" at the end is copied as it stands.
        if (field[i] == '\\' && i + 3 < field.size() &&
            std::all_of(field.begin() + static_cast<long>(i) + 1, field.begin() + static_cast<long>(i) + 4,
                        [](char c) { return c >= '0' && c <= '7'; })) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// Whole comma-separated items are compared, so "errors=remount-ro" does not count as "ro".
bool hasOption(const std::string& options, const std::string& option) {
    std::stringstream list(options);
    std::string item;
    while (std::getline(list, item, ','))
        if (item == option) return true;
    return false;
}

bool isKernelFileSystem(const std::string& type) {
    static const char* const kernel[] = {"proc",     "sysfs",   "devtmpfs", "devpts",  "securityfs", "debugfs",
                                         "tracefs",  "bpf",     "mqueue",   "hugetlbfs", "fusectl",  "configfs",
                                         "pstore",   "binfmt_misc", "autofs", "efivarfs", "rpc_pipefs", "nsfs"};
    // The prefix catches both cgroup and cgroup2.
    if (type.rfind("cgroup", 0) == 0) return true;
    return std::find(std::begin(kernel), std::end(kernel), type) != std::end(kernel);
}

}  // namespace

std::string MountedMacVolume::name() const {
    std::string path = mountPoint;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

bool holdsMacVolume(const std::string& folder) { return !homesOn(folder).empty(); }

std::vector<MountedMacVolume> macVolumesIn(std::string_view mountinfo) {
    std::vector<MountedMacVolume> mounts;
    std::stringstream lines{std::string(mountinfo)};
    std::string line;
    while (std::getline(lines, line)) {
        std::stringstream fields(line);
        std::vector<std::string> parts;
        for (std::string f; fields >> f;) parts.push_back(f);
        // id parent dev root mountpoint options [optional…] - type source superoptions:
        // the separator comes after the six fixed fields and has three after it. A line
        // that is shorter or out of shape is passed over.
        constexpr std::size_t kFixed = 6, kAfterSeparator = 3;
        if (parts.size() < kFixed + 1 + kAfterSeparator) continue;
        // The search starts past the fixed fields, so a mount point or option field that is a bare
        // "-" is not taken for the separator.
        const auto dash = std::find(parts.begin() + kFixed, parts.end(), "-");
        if (dash == parts.end() || static_cast<std::size_t>(parts.end() - dash) < 1 + kAfterSeparator) continue;
        // After the separator come the type (dash[1]), the source, and the superblock options
        // (dash[3]).
        MountedMacVolume mount{unescaped(parts[4]), dash[1], false};
        mount.readOnly = hasOption(parts[5], "ro") || hasOption(dash[3], "ro");
        // The earlier entry for the folder is removed even when the new mount is a kernel file
        // system, because the later mount hides it.
        std::erase_if(mounts, [&](const MountedMacVolume& m) { return m.mountPoint == mount.mountPoint; });
        if (!isKernelFileSystem(mount.fileSystem)) mounts.push_back(std::move(mount));
    }
    // The home check reads the disk, so it runs only once the list is final.
    std::erase_if(mounts, [](const MountedMacVolume& m) { return !holdsMacVolume(m.mountPoint); });
    return mounts;
}

std::vector<MountedMacVolume> mountedMacVolumes() {
    std::ifstream file("/proc/self/mountinfo");
    std::stringstream text;
    text << file.rdbuf();
    return macVolumesIn(text.str());
}

}  // namespace fundora::volumes
