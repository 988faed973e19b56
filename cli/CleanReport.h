#pragma once
// What a cleaning run achieved, measured on the disk afterwards: the entries that are
// gone, what was freed (each entry's size before minus its size now), and every entry
// still there with the reason the engine gave. An entry the engine reports as not
// deleted counts as left whatever is at its path now. Shared by the subcommands that
// delete.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "purgora/engine/DiskCleaner.h"

namespace relikto::cli {

struct DeletionTarget {
    fundora::Url url;
    std::uint64_t sizeBefore = 0;
};

struct DeletionReport {
    struct Left {
        std::string path;
        std::string reason;
        std::uint64_t remainingSize = 0;
    };
    std::uint64_t freed = 0;
    std::vector<std::string> deleted;  // paths that are gone
    std::vector<Left> left;            // paths still (partly) there

    // Paths as `scan --json` writes them.
    nlohmann::ordered_json deletedJson() const;
    // [{"path", "reason", "remainingSize"}]
    nlohmann::ordered_json failedJson() const;
    // "PATH (SIZE left): REASON", printable on a terminal.
    std::vector<std::string> leftLines() const;
};

DeletionReport measureDeletion(const std::vector<DeletionTarget>& targets,
                               const std::vector<purgora::CleaningFailure>& failures);

}  // namespace relikto::cli
