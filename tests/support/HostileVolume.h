#pragma once
// A Mac volume built to lead a scan or a deletion out of it: one folder on the road to
// the remnants (the home, Library, Library/Containers, Library/Caches, or a single
// container) is a symbolic link of a chosen kind, and outside the volume stands a
// canary — folders laid out so that any escape would find remnant-like folders there
// (com.host.canary in every place the finder looks) and could delete them.
//
//   <outer>/volume           the volume root (a MacVolume, home /Users/u)
//   <outer>/...              the canary: everything in <outer> but "volume"
//
// canaryState() fingerprints the canary (every entry's path, kind, size, link target
// and modification time); equal fingerprints before and after mean it was untouched.
#include <memory>
#include <string>
#include <vector>

#include "support/MacVolume.h"

namespace testsupport {

// Every entry below `folder` (links not followed) with its kind, inode, size, link target
// and modification time, the top-level entry `skipped` left out.
std::string fingerprintExcept(const std::string& folder, const std::string& skipped);

class HostileVolume {
public:
    // Which folder on the remnants' road is a link.
    enum class Spot { home, library, containers, caches, container };
    // Where it points.
    enum class Escape {
        canary,  // absolute link to the canary's host path
        slash,   // absolute link to "/" (meaningful only when <outer> is the process's "/")
        climb,   // relative link with exactly enough "../" to reach <outer> from the volume
        chain,   // a chain of three links inside the volume ending at the canary's host path
        loop,    // two links pointing at each other
        inside,  // an absolute link to a folder inside the volume holding real remnants
    };

    HostileVolume(Spot spot, Escape escape);
    // A volume in an existing folder (<outer> given), for tests that change "/" first.
    HostileVolume(const std::string& outer, Spot spot, Escape escape);

    const MacVolume& volume() const { return *volume_; }
    const std::string& outer() const { return outer_; }
    std::string canaryState() const;

    // Names of the folders the finder would report if it escaped into the canary.
    static const std::vector<std::string>& canaryNames();
    // Names of the real remnants below the link, for Escape::inside (found and deleted there).
    static const std::vector<std::string>& insideRemnants();

    static std::string name(Spot spot);
    static std::string name(Escape escape);

private:
    void build(Spot spot, Escape escape);

    std::unique_ptr<TempDir> dir_;
    std::string outer_;
    std::unique_ptr<MacVolume> volume_;
};

}  // namespace testsupport
