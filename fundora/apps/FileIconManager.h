#pragma once
// Application icons by application name, cached for the life of the process.
// Thread-safe: concurrent misses may look up the same icon; the last one stored wins.
#include <mutex>
#include <string>
#include <unordered_map>

#include "fundora/platform/Image.h"

namespace fundora {

class FileIconManager {
public:
    static FileIconManager& shared();

    // The icon file named by the bundle "/Applications/<name>.app" (then
    // "/System/Applications/<name>.app") when it loads as an image; else the workspace
    // icon of "/Applications/<name>.app".
    platform::Image icon(const std::string& applicationName);
    // The icon of the bundle at this host path: its icon file when it loads as an
    // image, else the workspace icon of the bundle. Not cached.
    static platform::Image bundleIconAt(const std::string& hostBundlePath);

    void clear();  // forgets every cached icon (tests; a new volume)

private:
    std::mutex mutex_;
    std::unordered_map<std::string, platform::Image> cache_;
};

}  // namespace fundora
