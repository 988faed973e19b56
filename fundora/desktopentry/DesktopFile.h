#pragma once
// Reading a desktop entry file below this computer's home, as hostile input.
//
// The file is opened beneath the home without following a link in any component, the
// last one included (see volume/VolumePath.h), and read only when it is a regular
// file of at most kMaxDesktopFileBytes (fs::readBoundedFileAt: a FIFO or a device is
// refused without waiting on it). What is read is parsed by DesktopEntry::parse. The
// identity of the object read is kept, so that a finder can tell whether what it
// measures or deletes later is still the file it judged.
//
// Thread rules: no shared state; call from any thread. Never throws.
#include <cstdint>
#include <optional>
#include <string>

#include "fundora/desktopentry/DesktopEntry.h"
#include "fundora/fs/ItemIdentity.h"

namespace fundora::desktopentry {

inline constexpr std::uint64_t kMaxDesktopFileBytes = std::uint64_t{1} << 20;

struct DesktopFile {
    enum class Outcome {
        parsed,      // `entry` holds the file's entry
        missing,     // nothing at the path
        refused,     // a link, not a regular file, too large, unreadable, outside the home
        unparsable,  // read, but not a desktop entry
    };
    Outcome outcome = Outcome::refused;
    std::optional<DesktopEntry> entry;
    fs::ItemIdentity identity;  // of the file read; unknown unless read
    // Why it was refused or could not be parsed, as the end of a sentence that starts
    // with the file's path ("is a symbolic link; nothing was read"); empty otherwise.
    std::string reason;

    bool ok() const { return outcome == Outcome::parsed; }
};

// The desktop entry at `hostPath`, which must lie below the home of the process context.
DesktopFile readDesktopFile(const std::string& hostPath);

}  // namespace fundora::desktopentry
