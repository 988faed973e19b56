#pragma once
// relikto-cli privacy: lists the privacy traces (browser histories, cookies, form
// data, recent-items lists, messenger archives) that the privacy engine finds, and
// deletes chosen ones. Exit status as for the other subcommands.
#include <string>
#include <vector>

#include "Commands.h"

namespace relikto::cli {

struct PrivacyOptions {
    VolumeOptions volume;
    bool json = false;
};

struct PrivacyCleanOptions {
    VolumeOptions volume;
    bool dryRun = false;
    bool json = false;
    std::string category;             // a category's name (or its application's bundle identifier)
    std::vector<std::string> items;   // item names, or full paths of their files
};

int runPrivacy(const PrivacyOptions& options);
int runPrivacyClean(const PrivacyCleanOptions& options);

}  // namespace relikto::cli
