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

std::mutex accessedMutex;
std::vector<Url>& accessed() {
    static std::vector<Url> urls;
    return urls;
}

void insertAccessed(const Url& url) {
    std::lock_guard lock(accessedMutex);
    if (std::find(accessed().begin(), accessed().end(), url) == accessed().end()) accessed().push_back(url);
}

}  // namespace

std::optional<Url> SecureFolders::store(const Url& url, const std::string& key) {
    auto data = Bookmarks::create(url);
    if (!data) return std::nullopt;
    auto folder = Bookmarks::folderOf(*data);
    if (!folder || !Bookmarks::startAccessing(*folder)) return std::nullopt;
    if (!platform::UserDefaults::standard()->set(key, platform::PlistValue(std::move(*data)))) return std::nullopt;
    insertAccessed(*folder);
    return folder;
}

void SecureFolders::restore(const std::string& key) {
    auto data = platform::UserDefaults::standard()->data(key);
    if (!data) return;
    auto resolved = Bookmarks::resolve(*data);
    if (!resolved || resolved->stale) return;
    if (Bookmarks::startAccessing(resolved->url)) insertAccessed(resolved->url);
}

void SecureFolders::restore(const std::vector<std::string>& keys) {
    for (const auto& key : keys) restore(key);
}

bool SecureFolders::isAccessed(const Url& url) {
    const auto urls = accessedUrls();
    if (std::find(urls.begin(), urls.end(), url) != urls.end()) return true;
    const auto real = platform::realPathInVolume(url.path);
    if (!real) return false;
    return std::any_of(urls.begin(), urls.end(), [&](const Url& granted) {
        return granted.path == *real || platform::realPathInVolume(granted.path) == real;
    });
}

bool SecureFolders::nameSameFolder(const Url& a, const Url& b) {
    if (a.path == b.path) return true;
    const auto realA = platform::realPathInVolume(a.path);
    return realA && realA == platform::realPathInVolume(b.path);
}

bool SecureFolders::areAccessed(const std::vector<Url>& urls) {
    return std::all_of(urls.begin(), urls.end(), [](const Url& u) { return isAccessed(u); });
}

void SecureFolders::stopAccessing(const Url& url) {
    Bookmarks::stopAccessing(url);
    std::lock_guard lock(accessedMutex);
    std::erase(accessed(), url);
}

void SecureFolders::removeBookmarks(const std::vector<std::string>& keys) {
    auto defaults = platform::UserDefaults::standard();
    for (const auto& key : defaults->keys())
        if (std::find(keys.begin(), keys.end(), key) != keys.end()) defaults->remove(key);
}

std::vector<Url> SecureFolders::accessedUrls() {
    std::lock_guard lock(accessedMutex);
    return accessed();
}

void SecureFolders::requestAccess(const void* window, const Url& directory, const std::string& key,
                                  const std::string& prompt, std::function<void(bool)> completion) {
    platform::folderChooser()->chooseFolder(
        {directory, prompt, window}, [key, completion](std::optional<Url> chosen, std::optional<Url>) {
            completion(chosen && store(*chosen, key).has_value());
        });
}

void SecureFolders::requestAccess(const void* window, const std::optional<Url>& initialDirectory,
                                  const std::string& key, const std::string& prompt,
                                  std::function<void(std::optional<Url>)> completion) {
    platform::folderChooser()->chooseFolder(
        {initialDirectory, prompt, window},
        [key, completion](std::optional<Url> chosen, std::optional<Url>) {
            completion(chosen ? store(*chosen, key) : std::nullopt);
        });
}

}  // namespace fundora
