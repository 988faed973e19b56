#pragma once
// relikto-cli categories: the library's predefined cleanup categories on a volume.
// Listing runs every category and prints those that found something; cleaning deletes
// chosen items through the engine's cleaning run, with the rules of `clean`: what a
// fresh search does not report (or may not be deleted) is refused and nothing is
// deleted (exit 2); --dry-run deletes nothing; afterwards what was freed is measured,
// what could not be deleted is listed with the reason (exit 1), and the volume is
// searched again.
#include <string>
#include <vector>

#include "Commands.h"

namespace relikto::cli {

struct CategoriesOptions {
    VolumeOptions volume;
    bool json = false;
};

struct CategoriesCleanOptions {
    VolumeOptions volume;
    bool dryRun = false;
    bool json = false;
    std::vector<std::string> allIn;      // categories to empty, by name
    std::vector<std::string> arguments;  // CATEGORY ITEM... (items by name or full path)
};

int runCategories(const CategoriesOptions& options);
int runCategoriesClean(const CategoriesCleanOptions& options);

}  // namespace relikto::cli
