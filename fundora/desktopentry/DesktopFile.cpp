/*
 * Reads one desktop entry file in three stages: open its parent folder inside the home volume,
 * read the last component with a size bound, then parse the bytes. Each stage's failure is turned
 * into an outcome and a reason in the returned DesktopFile. A missing file, found at either of the
 * first two stages, is reported as missing rather than refused.
 */
#include "fundora/desktopentry/DesktopFile.h"

#include <cerrno>
#include <cstring>

#include "fundora/fs/BoundedFile.h"
#include "fundora/volume/VolumePath.h"

namespace fundora::desktopentry {

DesktopFile readDesktopFile(const std::string& hostPath) {
    DesktopFile out;
    // Beneath the home, no link on the way (a path outside it fails with EXDEV).
    const auto parent = platform::openParentInVolume(hostPath);
    if (!parent.folder) {
        const int error = errno;
        // Only ENOENT means nothing is there; every other error keeps the default outcome,
        // refused.
        if (error == ENOENT) {
            out.outcome = DesktopFile::Outcome::missing;
        } else {
            out.reason = error == ELOOP ? "lies behind a symbolic link; nothing was read"
                                        : std::string("cannot be opened: ") + std::strerror(error);
        }
        return out;
    }
    fs::ItemIdentity identity;
    const fs::BoundedFile file = fs::readBoundedFileAt(parent.folder.get(), parent.name, kMaxDesktopFileBytes, &identity);
    // Checked before ok(), so a file gone between opening the parent and reading it counts as
    // missing, not as an error.
    if (file.outcome == fs::BoundedFile::Outcome::missing) {
        out.outcome = DesktopFile::Outcome::missing;
        return out;
    }
    if (!file.ok()) {
        out.reason = file.error;
        return out;
    }
    auto parsed = DesktopEntry::parse(file.bytes);
    if (!parsed.ok()) {
        out.outcome = DesktopFile::Outcome::unparsable;
        out.reason = "is not a desktop entry (" + parsed.error + ")";
        return out;
    }
    out.outcome = DesktopFile::Outcome::parsed;
    out.entry = std::move(parsed.entry);
    // The identity is set only on success, so a refused or unparsable result carries none.
    out.identity = identity;
    return out;
}

}  // namespace fundora::desktopentry
