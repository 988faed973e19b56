#pragma once
// The folders below this computer's home that finders list: ~/.var/app (Flatpak
// applications' data), and the places of the categories that join it (~/snap,
// ~/.cache, ~/.local/share, the launcher folders ~/.local/share/applications and
// ~/.config/autostart, the icon and MIME folders AppImage integration writes to).
// One list, so that the protected-items wall holds each of them and every folder
// between it and the home.
//
// A finder lists such a folder with Path::contents: on this computer the resolver opens
// it beneath the home without following a link in any component (see
// volume/VolumePath.h), so a folder that is, or lies behind, a link lists nothing and
// a diagnostic says so. Pure data; callable from any thread.
#include <string>
#include <vector>

namespace fundora::protection {

// Each folder as its components from the home: {".var", "app"}, ...
const std::vector<std::vector<std::string>>& listedHomeFolders();

}  // namespace fundora::protection
