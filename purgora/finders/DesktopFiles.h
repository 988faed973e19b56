#pragma once
// The desktop entry files directly in a folder below this computer's home, read as
// hostile input for the finders of launchers and AppImage integrations.
//
// The folder is listed beneath the home without following a link (see
// purgora/linux/HomeListing.h); every entry named "*.desktop" (hidden ones excepted)
// that `wanted` accepts is read with fundora::desktopentry::readDesktopFile. One that
// is a link, a FIFO, a device, too large, unreadable or not a clean desktop entry is
// skipped: it goes to `skipped` with the reason, and a diagnostic says so.
//
// Thread rules: no shared state; called on a search's thread.
#include <functional>
#include <string>
#include <vector>

#include "fundora/Url.h"
#include "fundora/desktopentry/DesktopEntry.h"
#include "fundora/fs/ItemIdentity.h"

namespace purgora {

struct DesktopFileRead {
    fundora::Url url;
    std::string stem;  // the file name without ".desktop"
    fundora::desktopentry::DesktopEntry entry;
    fundora::fs::ItemIdentity identity;  // of the file that was read
};

struct SkippedFile {
    fundora::Url url;
    std::string reason;  // "is a symbolic link; nothing was read", ...
};

std::vector<DesktopFileRead> readDesktopFiles(const fundora::Url& folder,
                                              const std::function<bool(const std::string& name)>& wanted,
                                              std::vector<SkippedFile>& skipped);

}  // namespace purgora
