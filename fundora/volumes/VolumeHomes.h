#pragma once
// The users' homes on a Mac volume, so that a volume chosen here is looked at for one
// of its own users and never for this computer's user: the folders of <root>/Users
// that hold a Library folder, apart from "Shared", "Guest" and hidden folders.
//
// The volume is foreign and may be hostile. "Users" is opened inside the volume
// (volume/VolumePath.h); its entries are looked at without following links, so a
// home that is a link, a FIFO or a device is not a home, and nothing is opened for
// reading but the Users folder itself. At most kMaxEntries entries are read and at most
// kMaxHomes homes are listed (`more` says that there were more). Names are bytes as
// the volume holds them; whoever shows them makes them printable.
// Read-only; thread-safe.
#include <cstddef>
#include <string>
#include <vector>

#include "fundora/platform/ProcessContext.h"

namespace fundora::volumes {

struct VolumeHomes {
    static constexpr std::size_t kMaxEntries = 100000;
    static constexpr std::size_t kMaxHomes = 64;

    enum class Refusal { none, noUsersFolder, noHome };

    std::vector<std::string> names;  // folder names in Users, in byte order
    bool more = false;               // more homes (or entries) than were listed
    Refusal refusal = Refusal::none; // why `names` is empty

    bool empty() const { return names.empty(); }
    // The reason in words: "it has no Users folder", "no folder in its Users folder
    // holds a Library"; "" when there are homes.
    std::string refusalText() const;
};

// The homes on the volume whose folder is `root` (a host path, "/" allowed).
VolumeHomes homesOn(const std::string& root);

// The process context for the user `name` of the volume at `root`: the home
// /Users/<name>, the login name <name>; the rest as ProcessContext::fromEnvironment.
platform::ProcessContext contextForHome(const std::string& root, const std::string& name);

}  // namespace fundora::volumes
