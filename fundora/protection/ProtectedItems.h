#pragma once
// The folders that no finding may ever be or hold, like `rm --preserve-root`: the
// volume root, /Users, every home in it and the user's own home, the user's Library
// with its Containers and Caches, and the application folders (/Applications and
// ~/Applications). What stands inside another user's home is never deleted either
// (insideAnotherHome): there the home's identity is the wall, and only what leads
// out of that home is protected by identity — a home in /Users that is a link
// protects the folder it leads to, and a Library that is a link the folder it leads
// to (inside the volume, as the Mac would follow them), each with its Containers and
// Caches. On this computer: the root, the home and each folder a finder lists there
// (see HomeFolders.h) with every folder between it and the home. Whatever a finder
// returns, an item that is one of these folders, or a folder above one of them, or
// anything inside another user's home, is never offered and never deleted. The system
// folders read below the system root (/snap, /var/lib/snapd, /var/lib/flatpak, /run/user,
// the Flatpak system installation) are protected too, and a system root other than "/"
// is protected whole: nothing at or below it is deleted (insideSystemRoot).
//
// Judged by identity (device and inode), never by spelling: a second path to the same
// folder, a folder reached through links on the way, or a bind mount of it is
// recognised. A link itself is its own object and protects nothing.
//
// A snapshot of the volume in force when it is taken: take a fresh one for each search
// and each cleaning run (building one lists /Users and looks at each home there once)
// and hand it to each deletion of the run. Copies share what the snapshot has learnt
// of the folders walked up from (see refusal()). Const operations may be called from
// any thread.
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <utility>

#include "fundora/Url.h"
#include "fundora/fs/ItemIdentity.h"
#include "fundora/fs/UniqueFd.h"

namespace fundora::protection {

// The reason given for an item inside another user's home that was not deleted.
inline constexpr const char* kOtherHomeReason =
    "inside another user's home, reached through a link on the volume; never deleted";

// The reason given for an item at or below a system root other than "/" (this computer).
inline constexpr const char* kSystemRootReason =
    "inside the system root, whose system folders are read, never changed; never deleted";

// The reason given for a protected item that was not deleted.
inline constexpr const char* kProtectedReason =
    "a protected folder (the volume root, a home, its Library, Containers or Caches, an application folder) or "
    "one holding it; never deleted";

class ProtectedItems {
public:
    // Nothing protected (for values filled later).
    ProtectedItems() = default;
    // The protected folders of the volume (or, on this computer, the home) of the
    // process context, each with every folder above it up to the volume root. Folders
    // that do not exist protect nothing.
    static ProtectedItems ofCurrentVolume();

    // Whether the object is, or holds, a protected folder. An unknown identity (nothing
    // was there) is not.
    bool covers(const fs::ItemIdentity& identity) const;
    // The same for what stands at the path now (a link is judged as itself).
    bool covers(const Url& url) const;

    bool empty() const { return folders_.empty(); }

    // On a Mac volume: whether the item, reached as the volume's links lead, stands
    // inside a home other than the one being cleaned (a Library or Containers of one
    // user that is a link into another's). Its folders are walked up from the item's
    // folder to the volume root; the nearest home on the way decides. One user's
    // cleaning never reaches another's data. Always false on this computer, where no
    // link below the home is followed at all, and for a path that cannot be opened.
    bool insideAnotherHome(const Url& url) const;

    // Why the item must not be deleted or moved (kProtectedReason, kOtherHomeReason,
    // kSystemRootReason),
    // or nullptr when it may. For what a deletion holds anyway: the item's identity,
    // the folder holding it, open (any descriptor, O_PATH included), and that folder's
    // identity; nothing is resolved from the volume root. The walk up from a folder is
    // made once per snapshot: the folders it passes are remembered with its answer.
    const char* refusal(const fs::ItemIdentity& item, int folderFd, const fs::ItemIdentity& folder) const;
    // The same for what stands at the path now, reached as the volume's links lead.
    const char* refusal(const Url& url) const;

    // On this computer with a system root other than "/": whether the item stands below
    // it (its folders walked up to "/"). False otherwise, and for a path whose folder
    // cannot be opened.
    bool insideSystemRoot(const Url& url) const;

private:
    // Adds another user's home that is a real folder directly in the open /Users, by
    // its identity alone; false, with nothing added, when it is not a real folder, when
    // its Library is a link, or when something cannot be read (the caller then walks it
    // with the resolver, as it walks the user's own home).
    bool addOtherHome(int usersFd, const std::string& name);
    // Whether the open folder, of the identity given, stands inside another user's home
    // (see insideAnotherHome).
    bool folderInsideAnotherHome(int folderFd, const fs::ItemIdentity& folder) const;
    // Whether the open folder is the system root or stands below it (see insideSystemRoot).
    bool folderInsideSystemRoot(int folderFd) const;
    // Adds the folder and every folder above it, up to `root` (the volume root's identity).
    void addWithAncestors(fs::UniqueFd folder, const fs::ItemIdentity& root);
    std::set<std::pair<std::uint64_t, std::uint64_t>> folders_;  // device, inode
    std::set<std::pair<std::uint64_t, std::uint64_t>> homes_;    // every home in /Users, as it leads
    std::pair<std::uint64_t, std::uint64_t> ownHome_{};          // the home being cleaned
    std::pair<std::uint64_t, std::uint64_t> root_{};             // the volume root
    // Folders walked up from, with the answer of their walk (shared by copies).
    struct Walked {
        std::mutex mutex;
        std::map<std::pair<std::uint64_t, std::uint64_t>, bool> insideAnotherHome;
    };
    std::shared_ptr<Walked> walked_ = std::make_shared<Walked>();
    std::pair<std::uint64_t, std::uint64_t> systemRoot_{};       // this computer's system root; {0,0}: "/"
};

}  // namespace fundora::protection
