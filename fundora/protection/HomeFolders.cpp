/*
 * Returns the fixed list of folders below the home, each as its path components, built once on the
 * first call and shared by every caller.
 */
#include "fundora/protection/HomeFolders.h"

namespace fundora::protection {

const std::vector<std::vector<std::string>>& listedHomeFolders() {
    // A function-local static is initialised exactly once even under concurrent first calls.
    // Shorter paths such as {".cache"} are listed beside their deeper entries.
    static const std::vector<std::vector<std::string>> folders = {
        {".var", "app"}, {"snap"}, {".cache"}, {".local", "share"},
        // The cleanup categories of this computer.
        {".cache", "thumbnails", "normal"}, {".cache", "thumbnails", "large"}, {".cache", "thumbnails", "x-large"},
        {".cache", "thumbnails", "xx-large"}, {".cache", "thumbnails", "fail"}, {".cache", "mozilla", "firefox"},
        {".cache", "chromium"}, {".cache", "google-chrome"}, {".cache", "google-chrome-beta"},
        {".cache", "google-chrome-unstable"}, {".mozilla", "firefox"}, {".config", "chromium"},
        {".config", "google-chrome"}, {".local", "share", "Trash", "files"}, {".local", "share", "Trash", "info"},
        // Launchers, login items and what AppImage integration writes.
        {".local", "share", "applications"}, {".config", "autostart"}, {".local", "share", "icons", "hicolor"},
        {".local", "share", "mime", "packages"},
    };
    return folders;
}

}  // namespace fundora::protection
