/*
 * Keeps a caller's folder grants as bookmarks in a given user-defaults store: each bookmark's data
 * sits under the folder's path, and the list of paths sits under `key`. Construction runs
 * restore(), which resolves each indexed bookmark and starts accessing it. add() and the
 * open-panel requestAccess() create new grants, and the remove() overloads and removeAll() drop
 * them. Every live access goes through hold(), so storedUrls_ and accesses_ grow together in the
 * same order, while keys_ may also list paths not reopened in this run. saveKeys() rewrites the
 * whole index after each change.
 */
#include "fundora/grants/FolderPermissions.h"

#include <algorithm>

#include "fundora/Directory.h"
#include "fundora/settings/Bookmarks.h"
#include "fundora/platform/Diagnostics.h"
#include "fundora/platform/FolderChooser.h"
#include "fundora/text/Strings.h"

namespace fundora {

namespace Bookmarks = platform::Bookmarks;

FolderPermissions::FolderPermissions(std::shared_ptr<platform::UserDefaults> userDefaults)
    : userDefaults_(std::move(userDefaults)) {
    // Runs before any other call, so a new store already lists and holds every folder that could
    // be reopened.
    restore();
}

void FolderPermissions::restore() {
    // With no store there is nothing to read, and keys_ stays empty.
    if (!userDefaults_) return;
    auto paths = userDefaults_->stringArray(key);
    if (!paths) return;
    // The index stays as stored: folders not reopened now remain granted for later runs.
    keys_ = *paths;
    for (const auto& path : *paths) {
        auto data = userDefaults_->data(path);
        // An indexed path without bookmark data is skipped but stays in keys_.
        if (!data) continue;
        auto resolved = Bookmarks::resolve(*data);
        if (!resolved) {
            platform::systemLog("Relikto: the bookmark of " + path + " could not be resolved");
            continue;
        }
        auto access = Bookmarks::startAccessing(*resolved);
        if (!access) continue;
        hold(std::move(*access));
    }
}

// Writes all of keys_ as one plist array under `key`, replacing the stored index in a single
// set(), and answers what set() answers; its callers check userDefaults_ first.
bool FolderPermissions::saveKeys() {
    platform::PlistValue::Array array;
    for (const auto& k : keys_) array.emplace_back(k);
    return userDefaults_->set(key, platform::PlistValue(std::move(array)));
}

std::optional<Url> FolderPermissions::add(const Url& url) {
    if (!userDefaults_) return std::nullopt;
    auto data = Bookmarks::create(url);
    if (!data) return std::nullopt;
    // Resolved and accessed the way it will be at the next start.
    auto resolved = Bookmarks::resolve(*data);
    auto access = resolved ? Bookmarks::startAccessing(*resolved) : std::nullopt;
    if (!access) return std::nullopt;
    // This is the folder the bookmark resolves to, which can differ from `url` (a link's target);
    // this path, not `url`, is stored and returned.
    const Url folder = access->folder();
    // Remembered so that a failed index write deletes the bookmark data only when this call made
    // the path's entry; an already indexed path keeps its data.
    const bool wasIndexed = std::find(keys_.begin(), keys_.end(), folder.path) != keys_.end();
    if (!userDefaults_->set(folder.path, platform::PlistValue(std::move(*data)))) return std::nullopt;
    keys_.push_back(folder.path);
    if (!saveKeys()) {
        // Not in the index means not granted: take back what was written.
        keys_.pop_back();
        if (!wasIndexed) userDefaults_->remove(folder.path);
        return std::nullopt;
    }
    // The access is held only after both writes succeed; on any earlier return the local access
    // goes out of scope instead.
    hold(std::move(*access));
    return folder;
}

// Drops everything known for the path: its bookmark data, its listed URL, its access (ending it)
// and its index entry, then rewrites the index. A path that is not present changes nothing but the
// rewrite.
void FolderPermissions::remove(const std::string& path) {
    if (!userDefaults_) return;
    userDefaults_->remove(path);
    auto it = std::find_if(storedUrls_.begin(), storedUrls_.end(), [&](const Url& u) { return u.path == path; });
    if (it != storedUrls_.end()) storedUrls_.erase(it);
    std::erase_if(accesses_, [&](const Bookmarks::Access& a) { return a.folder().path == path; });
    std::erase(keys_, path);
    saveKeys();
}

void FolderPermissions::hold(Bookmarks::Access access) {
    if (contains(access.folder())) return;  // held already: this second access ends here
    // Appending to both lists here keeps storedUrls_ and accesses_ the same length and in the same
    // order.
    storedUrls_.push_back(access.folder());
    accesses_.push_back(std::move(access));
}

// Erases by the whole URL first, then everything stored under its path.
void FolderPermissions::remove(const Url& url) {
    std::erase(storedUrls_, url);
    std::erase_if(accesses_, [&](const Bookmarks::Access& a) { return a.folder() == url; });
    remove(url.path);
}

void FolderPermissions::requestAccess(const void* window, std::function<void(std::optional<Url>)> completion) {
    requestAccess(window, Directory::url(Directory::user), std::move(completion));
}

void FolderPermissions::requestAccess(const void* window, const Url& directory,
                                      std::function<void(std::optional<Url>)> completion) {
    platform::folderChooser()->chooseFolder(
        {directory, platform::L(platform::StringTable::foundation, "ALLOW"), window},
        [weakSelf = std::weak_ptr<FolderPermissions*>(self_), completion](std::optional<Url> chosen,
                                                                           std::optional<Url>) {
            auto self = weakSelf.lock();
            if (!chosen || !self) return completion(std::nullopt);
            completion((*self)->add(*chosen));
        });
}

bool FolderPermissions::contains(const Url& url) const {
    return std::find(storedUrls_.begin(), storedUrls_.end(), url) != storedUrls_.end();
}

bool FolderPermissions::containsAll(const std::vector<Url>& urls) const {
    // An empty list is held vacuously; with nothing stored, any non-empty list fails at once.
    if (urls.empty()) return true;
    if (storedUrls_.empty()) return false;
    return std::all_of(urls.begin(), urls.end(), [this](const Url& u) { return contains(u); });
}

void FolderPermissions::removeAll() {
    // Copied first because remove(path) erases from keys_ while the loop walks it.
    const auto paths = keys_;
    for (const auto& path : paths) remove(path);
}

}  // namespace fundora
