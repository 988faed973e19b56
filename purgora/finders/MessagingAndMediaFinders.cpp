/*
 * Three PredefinedFinder categories, each searching fixed folders and passing what it finds to
 * appendEntries or appendEntry. MessengerFinder lists a container's cache folder, and
 * SpotifyFinder filters a cache listing by path components with hasComponent. ThunderbirdFinder
 * checks a single folder.
 */
#include "purgora/finders/MessagingAndMediaFinders.h"

#include <algorithm>

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "fundora/volume/Unicode.h"
#include "purgora/finders/FolderListing.h"

namespace purgora {
namespace {

using fundora::Directory;
using fundora::Path;

// A name appended to the user's caches folder.
Url inCaches(const std::string& name) { return Path::append({name}, Directory::url(Directory::caches)); }

// Compares each slash-separated component with canonical Unicode equivalence. "/a/Data/x" splits
// into "", "a", "Data" and "x". Looping while start <= size still checks the text after the last
// slash, and a trailing slash adds an empty component.
bool hasComponent(const std::string& path, const std::string& wanted) {
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (fundora::platform::Unicode::equivalent(std::string_view(path).substr(start, slash - start), wanted))
            return true;
        start = slash + 1;
    }
    return false;
}

}  // namespace

MessengerFinder::MessengerFinder()
    : PredefinedFinder(applicationIcon("Messenger"), "MESSENGER_CACHE", "MESSENGER_FINDER_DESC", "com.facebook.archon") {}

void MessengerFinder::search() {
    // The container's cache folder only: its Data is Messenger's whole home.
    appendEntries(listing::topLevel(
        Path::append({"com.facebook.archon", "Data", "Library", "Caches"}, Directory::url(Directory::containers)),
        stopToken()));
}

SpotifyFinder::SpotifyFinder()
    : PredefinedFinder(applicationIcon("Spotify"), "SPOTIFY_CACHE", "SPOTIFY_FINDER_DESC", "com.spotify.client") {}

void SpotifyFinder::search() {
    std::vector<Url> kept = listing::topLevel(Directory::url(Directory::spotifyCache), stopToken());
    // Entries whose volume path has neither a "Browser" nor a "Data" component are dropped.
    std::erase_if(kept, [](const Url& entry) {
        const std::string path = volumePath(entry);
        return !hasComponent(path, "Browser") && !hasComponent(path, "Data");
    });
    const Url installer = inCaches("com.spotify.installer");
    // The installer folder is added only while no stop is requested, and only as a folder.
    if (!stopRequested() && Path::isDirectory(installer.path)) kept.push_back(installer);
    appendEntries(kept);
}

ThunderbirdFinder::ThunderbirdFinder()
    : PredefinedFinder(applicationIcon("Thunderbird"), "THUNDERBIRD", "THUNDERBIRD_FINDER_DESC",
                       "org.mozilla.thunderbird") {}

void ThunderbirdFinder::search() {
    const Url folder = inCaches("Thunderbird");
    if (Path::isDirectory(folder.path)) appendEntry(folder);
}

}  // namespace purgora
