#pragma once
// Where the browsers of this computer keep their caches and profiles, as data: one
// description per browser family and per place (the distribution's package, the Snap,
// the Flatpak). Paths are components below the home. Pure data; callable from any thread.
//
// Firefox: the caches of profile P lie in <cacheRoot>/P, its profile (with the `lock`
// link that says the browser runs) in <profileRoot>/P. Chromium family: the caches of
// profile P lie in <cacheRoot>/P, and one `SingletonLock` link in <profileRoot> says
// that the browser runs for all of its profiles.
#include <string>
#include <vector>

namespace purgora::desktop {

enum class BrowserFamily { firefox, chromium };

struct BrowserPlace {
    std::string name;  // shown: "Firefox", "Chromium (Flatpak)", ...
    BrowserFamily family;
    std::vector<std::string> cacheRoot;
    std::vector<std::string> profileRoot;
};

// Every place the caches category looks at, in the order it shows them.
const std::vector<BrowserPlace>& browserCachePlaces();

// The folders of a profile's cache root that are caches: Firefox's cache2,
// startupCache and thumbnails; Chromium's Cache, Code Cache and GPUCache.
const std::vector<std::string>& cacheFolderNames(BrowserFamily family);

}  // namespace purgora::desktop
