#pragma once
// Deletes a file, a link or a whole folder tree, safely:
// - a link is removed as a link and its target never touched, wherever it stands;
// - every folder is opened relative to its parent without following links, so a
//   folder swapped for a link during the deletion cannot redirect it elsewhere;
// - another file system mounted inside the tree is not entered (reported instead);
// - deep trees work with a bounded number of open descriptors;
// - a failure does not stop the deletion: the rest of the tree still goes.
// Thread-safe: no shared state.
#include <cstdint>
#include <string>
#include <vector>

namespace fundora::fs {

struct RemoveReport {
    bool gone = false;                  // nothing exists at the path afterwards
    std::uint64_t failureCount = 0;     // entries that could not be deleted
    std::vector<std::string> failures;  // the first few, as "path: reason"

    static constexpr std::size_t kKeptFailures = 8;
};

RemoveReport removeTree(const std::string& hostPath);

}  // namespace fundora::fs
