#pragma once
// Whole Mac volumes for demonstrations and benchmarks, written through MacVolume.
#include "support/FlatpakHome.h"
#include "support/LinuxHome.h"
#include "support/MacVolume.h"

namespace testsupport {

// A small, realistic volume: installed applications (XML, binary, UTF-16 and
// byte-order-marked Info.plist, nested helpers, an App Store receipt, icons; in
// Utilities, in a suite folder, linked from another volume), their live containers
// (one named by a UUID with its metadata file) and caches, and the remnants of removed
// applications, one untouched for fourteen months and one changed two hours ago.
void writeDemoVolume(const MacVolume& volume);
// Dates what is in the home as on a disk in use for a while: three months back, the
// old remnant fourteen months, com.example.SyncAgent two hours. Call after writing.
void dateDemoVolume(const MacVolume& volume);

// A Linux home with Flatpak applications: some installed (system and user), the data
// of removed ones in ~/.var/app (a large game, an editor, one whose id differs from an
// installed one only in case), dated three months back.
void writeDemoFlatpakHome(const FlatpakHome& home);
// Snaps below the home's system root: "chromium" installed (its ~/snap data kept), the
// data of "discord", no longer installed, left in ~/snap.
void writeDemoSnaps(const FlatpakHome& h);
// The desktop's caches, Trash and traces for this computer's cleanup and privacy
// categories, each beside a look-alike that must be left alone: a file in a thumbnail
// folder that is no thumbnail, a browser profile whose browser runs (its lock names
// process 1, which always lives).
void writeDemoLinuxDesktop(const LinuxHome& home);

struct BenchShape {
    int apps = 300;               // installed; half binary Info.plist, a third with nested bundles
    int candidates = 3500;        // folders in Containers and Caches together
    long filesInRemnants = 200000;
};
// A large synthetic volume. Returns the host paths of the folders that are remnants.
std::vector<std::string> writeBenchVolume(const MacVolume& volume, const BenchShape& shape);

}  // namespace testsupport
