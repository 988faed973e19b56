#pragma once
// `relikto-cli keep`: shows and changes the keep list (fundora/keep/KeepList.h), the
// same file the window uses. Returns the exit status: 0 done, 1 the list could not be
// saved, 2 usage error, refused input, or a stored list that cannot be read (not a
// regular file, too large, unreadable, not a keep list); then nothing is changed.
#include <string>
#include <vector>

namespace relikto::cli {

struct KeepOptions {
    std::string action;               // "list", "add" or "remove"
    std::vector<std::string> entries;  // identifiers or "vendor.*" prefixes, as given
};

int runKeep(const KeepOptions& options);

}  // namespace relikto::cli
