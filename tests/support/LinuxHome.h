#pragma once
// A Linux desktop home for tests of this computer's cleanup and privacy categories: a
// FlatpakHome (installations, ~/.var/app, the process context) plus the places the
// desktop and its browsers keep caches, locks and the Trash. Every builder writes
// below home() and returns the host path written; `bytes` is a payload's exact size.
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "support/FlatpakHome.h"

namespace testsupport {

class LinuxHome : public FlatpakHome {
public:
    using FlatpakHome::FlatpakHome;

    // A path below the home: home() + "/" + relative.
    std::string at(const std::string& relative) const { return home() + "/" + relative; }

    // A thumbnail named <32 hex digits>.png in ~/.cache/thumbnails/<folder>, the digits
    // made from `seed` ("normal", "fail/gnome-thumbnail-factory", ...).
    std::string thumbnail(const std::string& folder, int seed, std::uint64_t bytes) const;
    // The bytes of a PNG file with these chunks between its header and its image data
    // (each {type, data}; CRCs are zero), then IDAT and IEND.
    static std::string png(const std::vector<std::pair<std::string, std::string>>& chunks);
    // A thumbnail (as thumbnail()) that is a PNG naming `uri` in its "Thumb::URI" text.
    std::string thumbnailOf(const std::string& folder, int seed, const std::string& uri) const;
    // A Firefox profile's cache folder `cache` (cache2, startupCache, thumbnails) with a
    // file of `bytes`, below the cache root (".cache/mozilla/firefox" by default).
    std::string firefoxCache(const std::string& profile, const std::string& cache, std::uint64_t bytes,
                             const std::string& cacheRoot = ".cache/mozilla/firefox") const;
    // Firefox's lock link in the profile folder below `profileRoot`: "127.0.1.1:+<pid>".
    std::string firefoxLock(const std::string& profile, pid_t pid,
                            const std::string& profileRoot = ".mozilla/firefox") const;
    // A Chromium-family cache folder ~/.cache/<browser>/<profile>/<cache> with `bytes`.
    std::string chromiumCache(const std::string& browser, const std::string& profile, const std::string& cache,
                              std::uint64_t bytes) const;
    // ~/.config/<browser>/SingletonLock -> "<host>-<pid>".
    std::string chromiumLock(const std::string& browser, pid_t pid) const;
    // An item in ~/.local/share/Trash/files (a file of `bytes`) and its record naming
    // `deletionDate` ("2026-12-01T10:00:00"); no record when the date is empty.
    std::string trashed(const std::string& name, std::uint64_t bytes, const std::string& deletionDate) const;

    // A pid no process has: a child that has exited and been reaped.
    static pid_t deadPid();
};

}  // namespace testsupport
