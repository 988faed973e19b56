#pragma once
// The folders that no finding may ever be or hold, like `rm --preserve-root`: the
// volume root, /Users, every home in it and the user's own home, each home's Library
// with its Containers and Caches, and the application folders (/Applications and
// ~/Applications). A home in /Users that is a link protects the folder it leads to
// (inside the volume), as the Mac would follow it. On this computer: the root, the
// home and each folder a finder lists there (see HomeFolders.h) with every folder
// between it and the home, and the system folders read below the system root (/snap,
// /var/lib/snapd, /var/lib/flatpak, /run/user, the Flatpak system installation); a
// system root other than "/" is protected whole: nothing at or below it is deleted
// (insideSystemRoot). Whatever a finder returns, an item that is one of these
// folders, or a folder above one of them, is never offered and never deleted.
//
// Judged by identity (device and inode), never by spelling: a second path to the same
// folder, a folder reached through links on the way, or a bind mount of it is
// recognised. A link itself is its own object and protects nothing.
//
// A snapshot of the volume in force when it is taken: take a fresh one for each search
// and each cleaning run (building one reads every home in /Users) and hand it to each
// deletion of the run. Plain value type; const operations may be called from any
// thread.
#include <cstdint>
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

    // On this computer with a system root other than "/": whether the item stands below
    // it (its folders walked up to "/"). False otherwise, and for a path whose folder
    // cannot be opened.
    bool insideSystemRoot(const Url& url) const;

private:
    // Adds a home that is a real folder directly in the open /Users, with its Library,
    // Containers, Caches and Applications, each opened relative to the folder holding
    // it; false, with nothing added, when a link or something unreadable stands on the
    // way (the caller then walks it with the resolver).
    bool addRealHome(int usersFd, const std::string& name);
    // Adds the folder and every folder above it, up to `root` (the volume root's identity).
    void addWithAncestors(fs::UniqueFd folder, const fs::ItemIdentity& root);
    std::set<std::pair<std::uint64_t, std::uint64_t>> folders_;  // device, inode
    std::set<std::pair<std::uint64_t, std::uint64_t>> homes_;    // every home in /Users, as it leads
    std::pair<std::uint64_t, std::uint64_t> ownHome_{};          // the home being cleaned
    std::pair<std::uint64_t, std::uint64_t> root_{};             // the volume root
    std::pair<std::uint64_t, std::uint64_t> systemRoot_{};       // this computer's system root; {0,0}: "/"
};

}  // namespace fundora::protection
