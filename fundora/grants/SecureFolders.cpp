/*
 * Keeps lasting grants in the standard user defaults, one bookmark per key, and a process-wide
 * list of the accesses started from them. store() and restore() both turn a bookmark into an
 * access and pass it to insertAccessed(), which keeps one access per folder under accessedMutex;
 * stopAccessing() erases an access, which ends it. isAccessed() and nameSameFolder() compare paths
 * first and fall back to resolving links inside the volume. requestAccess() shows the folder
 * chooser and stores the choice under the given key.
 */
#include "fundora/grants/SecureFolders.h"

#include <algorithm>
#include <mutex>

#include "fundora/settings/Bookmarks.h"
#include "fundora/platform/FolderChooser.h"
#include "fundora/settings/UserDefaults.h"
#include "fundora/volume/VolumeRealPath.h"

namespace fundora {
namespace {

namespace Bookmarks = platform::Bookmarks;

// The accesses this process holds, one per folder; erasing one ends its access.
std::mutex accessedMutex;
// A function-local static built on first use; the shown code reads and changes it only under
// accessedMutex.
std::vector<Bookmarks::Access>& accessed() {
    static std::vector<Bookmarks::Access> accesses;
    return accesses;
}

// Walks the list without locking, so the caller must already hold accessedMutex.
bool holds(const Url& url) {
    return std::any_of(accessed().begin(), accessed().end(),
                       [&](const Bookmarks::Access& a) { return a.folder() == url; });
}

// A folder already held keeps its first access; the second one ends here.
Url insertAccessed(Bookmarks::Access access) {
    // The folder is taken before the lock and returned whether or not this access was kept, so a
    // repeat store still answers the granted folder.
    Url folder = access.folder();
    std::lock_guard lock(accessedMutex);
    if (!holds(folder)) accessed().push_back(std::move(access));
    return folder;
}

// A bookmark just made, resolved and accessed the way a stored one is at the next start.
std::optional<Bookmarks::Access> accessNew(const Bookmarks::Data& data) {
    auto resolved = Bookmarks::resolve(data);
    return resolved ? Bookmarks::startAccessing(*resolved) : std::nullopt;
}

}  // namespace

std::optional<Url> SecureFolders::store(const Url& url, const std::string& key) {
    auto data = Bookmarks::create(url);
    if (!data) return std::nullopt;
    auto access = accessNew(*data);
    if (!access) return std::nullopt;
    // The bookmark is written before the access joins the list; if the write fails, the access
    // goes out of scope here and ends.
    if (!platform::UserDefaults::standard()->set(key, platform::PlistValue(std::move(*data)))) return std::nullopt;
    return insertAccessed(std::move(*access));
}

void SecureFolders::restore(const std::string& key) {
    auto data = platform::UserDefaults::standard()->data(key);
    if (!data) return;
    auto resolved = Bookmarks::resolve(*data);
    if (!resolved) return;
    if (auto access = Bookmarks::startAccessing(*resolved)) insertAccessed(std::move(*access));
}

void SecureFolders::restore(const std::vector<std::string>& keys) {
    for (const auto& key : keys) restore(key);
}

bool SecureFolders::isAccessed(const Url& url) {
    // Works on a copy, so the lock is not held while realPathInVolume touches the file system.
    const auto urls = accessedUrls();
    if (std::find(urls.begin(), urls.end(), url) != urls.end()) return true;
    // A URL that cannot be resolved matches only by exact URL.
    const auto real = platform::realPathInVolume(url.path);
    if (!real) return false;
    return std::any_of(urls.begin(), urls.end(), [&](const Url& granted) {
        // Each granted path is compared both as stored and resolved; resolution runs once per
        // granted folder on every call.
        return granted.path == *real || platform::realPathInVolume(granted.path) == real;
    });
}

bool SecureFolders::nameSameFolder(const Url& a, const Url& b) {
    if (a.path == b.path) return true;
    const auto realA = platform::realPathInVolume(a.path);
    // realA is checked first because two unresolvable paths would otherwise compare equal as two
    // empty optionals.
    return realA && realA == platform::realPathInVolume(b.path);
}

bool SecureFolders::areAccessed(const std::vector<Url>& urls) {
    // all_of yields true for an empty list.
    return std::all_of(urls.begin(), urls.end(), [](const Url& u) { return isAccessed(u); });
}

void SecureFolders::stopAccessing(const Url& url) {
    std::lock_guard lock(accessedMutex);
    std::erase_if(accessed(), [&](const Bookmarks::Access& a) { return a.folder() == url; });
}

// Removes only the listed keys that the store actually holds; listed keys that are not stored are
// ignored.
void SecureFolders::removeBookmarks(const std::vector<std::string>& keys) {
    auto defaults = platform::UserDefaults::standard();
    for (const auto& key : defaults->keys())
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) defaults->remove(key);
}

std::vector<Url> SecureFolders::accessedUrls() {
    std::lock_guard lock(accessedMutex);
    std::vector<Url> urls;
    for (const auto& a : accessed()) urls.push_back(a.folder());
    return urls;
}

void SecureFolders::requestAccess(const void* window, const Url& directory, const std::string& key,
                                  const std::string& prompt, std::function<void(bool)> completion) {
    platform::folderChooser()->chooseFolder(
        {directory, prompt, window}, [key, completion](std::optional<Url> chosen, std::optional<Url>) {
            // store() runs only when a folder was chosen; a cancel or a failed store answers
            // false.
            completion(chosen && store(*chosen, key).has_value());
        });
}

void SecureFolders::requestAccess(const void* window, const std::optional<Url>& initialDirectory,
                                  const std::string& key, const std::string& prompt,
                                  std::function<void(std::optional<Url>)> completion) {
    platform::folderChooser()->chooseFolder(
        {initialDirectory, prompt, window},
        [key, completion](std::optional<Url> chosen, std::optional<Url>) {
            // The folder store() answers is passed on, which may be a link's target rather than
            // the chosen URL.
            completion(chosen ? store(*chosen, key) : std::nullopt);
        });
}

}  // namespace fundora
