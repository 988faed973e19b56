/*
 * Builds the table of browser places that browserCachePlaces hands out, plus the list of cache
 * folder names for each family. makePlaces writes the firefox-family places out one by one and
 * derives the chromium-family places from a short table. Each row of that table gives a place
 * below ~/.cache and ~/.config. A row that names a package also gives a Snap place, a Flatpak
 * place, or both. The table is a function-local static, so it is built on first use and then
 * shared read-only.
 */
#include "purgora/linux/BrowserPlaces.h"

namespace purgora::desktop {
namespace {

using Components = std::vector<std::string>;

// One Chromium-family browser: its folder name below ~/.cache and ~/.config, and the
// ids of its Flatpak and Snap packages (empty when it has none).
struct Chromium {
    std::string name;
    std::string folder;
    // An empty flatpakId or snapName makes makePlaces skip that place for the row.
    std::string flatpakId;
    std::string snapName;
};

std::vector<BrowserPlace> makePlaces() {
    std::vector<BrowserPlace> places = {
        {"Firefox", BrowserFamily::firefox, {".cache", "mozilla", "firefox"}, {".mozilla", "firefox"}},
        {"Firefox (Snap)", BrowserFamily::firefox, {"snap", "firefox", "common", ".cache", "mozilla", "firefox"},
         {"snap", "firefox", "common", ".mozilla", "firefox"}},
        {"Firefox (Flatpak)", BrowserFamily::firefox,
         {".var", "app", "org.mozilla.firefox", "cache", "mozilla", "firefox"},
         {".var", "app", "org.mozilla.firefox", ".mozilla", "firefox"}},
    };
    const std::vector<Chromium> chromium = {
        {"Chromium", "chromium", "org.chromium.Chromium", "chromium"},
        {"Google Chrome", "google-chrome", "com.google.Chrome", ""},
        {"Google Chrome Beta", "google-chrome-beta", "com.google.ChromeDev", ""},
        {"Google Chrome Unstable", "google-chrome-unstable", "", ""},
    };
    for (const auto& c : chromium) {
        // The order of the pushes sets the order in which places are shown: the plain place first,
        // then the Snap, then the Flatpak. Example: the first row gives three places, the second
        // and third give two each, and the last gives one. With the three firefox-family places,
        // that makes eleven in all.
        places.push_back({c.name, BrowserFamily::chromium, {".cache", c.folder}, {".config", c.folder}});
        if (!c.snapName.empty())
            places.push_back({c.name + " (Snap)", BrowserFamily::chromium,
                              {"snap", c.snapName, "common", ".cache", c.folder},
                              {"snap", c.snapName, "common", c.folder}});
        if (!c.flatpakId.empty())
            places.push_back({c.name + " (Flatpak)", BrowserFamily::chromium,
                              {".var", "app", c.flatpakId, "cache", c.folder},
                              {".var", "app", c.flatpakId, "config", c.folder}});
    }
    return places;
}

}  // namespace

const std::vector<BrowserPlace>& browserCachePlaces() {
    // The language guarantees that a function-local static is initialised once, even when the
    // first calls come at the same time. The returned reference stays valid for the whole program.
    static const std::vector<BrowserPlace> places = makePlaces();
    return places;
}

const std::vector<std::string>& cacheFolderNames(BrowserFamily family) {
    static const std::vector<std::string> firefox = {"cache2", "startupCache", "thumbnails"};
    static const std::vector<std::string> chromium = {"Cache", "Code Cache", "GPUCache"};
    // Any family other than firefox gets the chromium list.
    return family == BrowserFamily::firefox ? firefox : chromium;
}

}  // namespace purgora::desktop
