#pragma once
// Lasting folder grants: a folder the user chose once is remembered as a bookmark in
// the standard user defaults under a short key (the folder's last path component) and
// reopened at every start. `isAccessed` answers from this process's set of folders
// whose access it started, comparing what the paths name: a folder asked for through
// links (a volume root reached through a linked /mnt, a home that is a link on the
// volume) is the folder granted where the links lead.
//
// A grant counts only once it is stored: store() saves the bookmark first and only
// then adds the folder to the accessed set, so a failed write never shows as granted.
// A folder chosen through a symbolic link is granted as the folder it leads to.
// Nothing here throws; a grant that cannot be created, resolved (or is stale),
// accessed or saved stays inactive. Meant for the main thread; the accessed set is
// guarded all the same.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fundora/Url.h"

namespace fundora {

struct SecureFolders {
    // The folder granted and stored (the target of a link), none when nothing was.
    static std::optional<Url> store(const Url& url, const std::string& key);
    static void restore(const std::string& key);
    static void restore(const std::vector<std::string>& keys);
    // Whether the folder the URL names is among those accessed: the same path, or the
    // same folder once the links along both are resolved inside the volume.
    static bool isAccessed(const Url& url);
    // Whether two URLs name the same folder: equal paths, or equal once the links along
    // each are resolved inside the volume. False when either cannot be opened there.
    static bool nameSameFolder(const Url& a, const Url& b);
    // True when every URL is accessed (and for an empty list).
    static bool areAccessed(const std::vector<Url>& urls);
    static void stopAccessing(const Url& url);
    static void removeBookmarks(const std::vector<std::string>& keys);

    // Open panel at `directory`; on a choice, stores it under `key`. The completion
    // answers whether a grant was stored (false on cancel and on any failure).
    static void requestAccess(const void* window, const Url& directory, const std::string& key,
                              const std::string& prompt, std::function<void(bool)> completion);
    // As above; the completion gets the folder granted and stored, none on cancel or failure.
    static void requestAccess(const void* window, const std::optional<Url>& initialDirectory, const std::string& key,
                              const std::string& prompt, std::function<void(std::optional<Url>)> completion);

    // The folders this process has started to access (a copy).
    static std::vector<Url> accessedUrls();
};

}  // namespace fundora
