/*
 * Finds the on-disk spelling of a child name. An exact match wins. Otherwise the folder is scanned
 * for entries with the same Unicode::foldedKey as the name, and the smallest by byte order is
 * returned. With no match, or an unreadable folder, the name comes back unchanged.
 */
#include "fundora/platform/NameLookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "fundora/platform/Unicode.h"

namespace fundora::platform {

std::string resolveChildName(const std::string& folderHostPath, const std::string& name) {
    // Anything but a single ordinary component is returned as given, without a lookup.
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos) return name;
    // Joins without doubling a slash: "/a/" and "b" give "/a/b".
    std::string exact = folderHostPath.empty() || folderHostPath.back() == '/' ? folderHostPath + name
                                                                               : folderHostPath + "/" + name;
    struct stat st {};
    // lstat, so a dangling link with this exact name still counts as present.
    if (::lstat(exact.c_str(), &st) == 0) return name;

    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folderHostPath.c_str()), ::closedir);
    if (!dir) return name;
    const std::string key = Unicode::foldedKey(name);
    std::string best;
    bool found = false;
    while (const dirent* entry = ::readdir(dir.get())) {
        std::string candidate = entry->d_name;
        if (candidate == "." || candidate == "..") continue;
        if (Unicode::foldedKey(candidate) != key) continue;
        // Picking the byte-smallest match makes the result independent of readdir order: of "Foo"
        // and "foo", "Foo" is chosen.
        if (!found || candidate < best) best = candidate;
        found = true;
    }
    return found ? best : name;
}

}  // namespace fundora::platform
