#pragma once
// The snaps installed on this computer, read from snapd's folders below the system root
// (ProcessContext::systemRoot); no program is run and nothing is written.
//
// A snap instance (a name, or "<name>_<key>" for a parallel install) is installed when
// any of these holds:
//   - <root>/var/lib/snapd/snaps holds an entry "<instance>_*.snap" (so a parallel
//     install's "vlc_work_12.snap" keeps both "vlc_work" and "vlc": the safe reading);
//   - <root>/snap/<instance>/ or <root>/var/lib/snapd/snap/<instance>/ (where some
//     distributions mount them) is a folder holding any entry.
// A revision's `current` link is not the test: snapd removes it while a snap is
// disabled or being refreshed, and a disabled snap's data is live.
//
// The system folders are this computer's configuration and are opened as they stand
// (on some distributions /snap is a link to /var/lib/snapd/snap). snapd is present when
// <root>/snap or <root>/var/lib/snapd exists; when neither does, snapd was purged and
// nothing is installed.
//
// Failing closed: a folder that exists but cannot be read (not a folder, EACCES, a
// listing that fails, a snap's folder that cannot be opened) may hide installed snaps;
// each is named in `unreadable`, never taken for "nothing installed".
//
// Thread-safe: reads the process context and the file system only.
#include <string>
#include <unordered_set>
#include <vector>

namespace fundora::snap {

// A system folder that exists but could not be read.
struct UnreadableSnapFolder {
    std::string path;    // host path
    std::string reason;  // "Permission denied", "not a folder", ...
};

struct SnapReading {
    // <root>/snap or <root>/var/lib/snapd exists (or cannot be looked at): snapd is
    // installed. False only when both are missing.
    bool snapdPresent = false;
    std::unordered_set<std::string> installed;  // instance names, byte for byte
    // Non-empty: some snaps may be installed without being in `installed`.
    std::vector<UnreadableSnapFolder> unreadable;
};

struct SnapCatalogue {
    // The snaps below the process context's system root.
    static SnapReading read();
    // The snaps below `systemRoot` (a host folder; "/" for this system).
    static SnapReading read(const std::string& systemRoot);
    // The instances a file of /var/lib/snapd/snaps keeps, the names it matches as
    // "<name>_*.snap": "vlc_3777.snap" -> {"vlc"}, "vlc_work_3777.snap" -> {"vlc",
    // "vlc_work"}; none for a name without "_...snap" or with nothing before the "_".
    static std::vector<std::string> instancesOfSnapFile(const std::string& fileName);
};

}  // namespace fundora::snap
