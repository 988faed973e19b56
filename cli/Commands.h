#pragma once
// The subcommands of relikto-cli. Each returns the process exit status:
// 0 success, 1 something could not be deleted, 2 usage error or refused input.
#include <functional>
#include <string>
#include <vector>

namespace relikto::cli {

struct VolumeOptions {
    std::string root = "/";
    std::string home;  // a path on the volume; empty = the process home
    // This computer instead of a Mac volume: the Flatpak leftovers in `home`/.var/app
    // (home: a path here; empty = the process home). Excludes a root other than "/".
    bool thisComputer = false;
    // With thisComputer: where /snap, /var/lib/snapd, /var/lib/flatpak and /run/user are
    // looked up (empty = "/").
    std::string systemRoot;
};

struct ScanOptions {
    VolumeOptions volume;
    std::vector<std::string> kinds;  // only rows of these kinds (flatpak, snap, ...); all when empty
    std::string sort = "size";
    bool json = false;
};

struct CleanOptions {
    VolumeOptions volume;
    std::vector<std::string> kinds;  // only rows of these kinds are offered; all when empty
    bool dryRun = false;
    bool all = false;
    bool includeCautioned = false;  // with all: the remnants with a caution too
    bool json = false;
    std::vector<std::string> targets;  // folder names or full paths
    std::string plan;                  // a file written by scan --json (see Plan.h)
    bool trash = false;                // move to the home's Trash instead of deleting
    // Runs between the scan that confirms the choice and the deletion (for tests).
    std::function<void()> beforeDeleting;
};

int runScan(const ScanOptions& options);
int runClean(const CleanOptions& options);

// Shared by the subcommands. openVolume sets the process context for the volume (false,
// with a message, when it is unusable); absoluteTargetPath makes a path given on the
// command line lexically absolute; progressOnTerminal tells whether progress is drawn;
// shownRoot and shownHome are the volume root and the home as the JSON outputs write them.
bool openVolume(const VolumeOptions& options);
std::string absoluteTargetPath(const std::string& path);
bool progressOnTerminal();
std::string shownRoot();
std::string shownHome();
// "this-computer" or "mac-volume": the source the JSON outputs name.
std::string shownSource();

}  // namespace relikto::cli
