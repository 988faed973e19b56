#pragma once
// The subcommands of relikto-cli. Each returns the process exit status:
// 0 success, 1 something could not be deleted, 2 usage error or refused input.
#include <string>
#include <vector>

namespace relikto::cli {

struct VolumeOptions {
    std::string root = "/";
    std::string home;  // a path on the volume; empty = the process home
};

struct ScanOptions {
    VolumeOptions volume;
    std::string sort = "size";
    bool json = false;
};

struct CleanOptions {
    VolumeOptions volume;
    bool dryRun = false;
    bool all = false;
    bool json = false;
    std::vector<std::string> targets;  // folder names or full paths
};

// Shared by the subcommands: installs the process context of the volume (false, with a
// message, when the root is unusable); whether progress is drawn (standard error is a
// terminal); a path argument made absolute and normalised lexically.
bool prepareVolume(const VolumeOptions& options);
bool progressOnTerminal();
std::string absoluteArgumentPath(const std::string& path);

int runScan(const ScanOptions& options);
int runClean(const CleanOptions& options);

}  // namespace relikto::cli
