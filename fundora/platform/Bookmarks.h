#pragma once
// Bookmarks: lasting references to folders the user granted, and access to them.
// The data is our own small format: magic "RLKBM", a version byte, the folder's device
// and inode, and its path. A macOS backend would use security-scoped bookmarks here.
//
// Contract: creation needs an existing folder the process can read and enter.
// Resolution fails on data that is not ours, truncated or of an unknown version, and
// when nothing is at the path; it reports `stale` when the path now holds another
// folder. Thread-safe.
#include <cstdint>
#include <optional>
#include <vector>

#include "fundora/Url.h"

namespace fundora::platform::Bookmarks {

using Data = std::vector<std::uint8_t>;

std::optional<Data> create(const Url& folder);

struct Resolved {
    Url url;
    bool stale = false;
};
std::optional<Resolved> resolve(const Data& data);

// Starts access to a folder: succeeds when it can be read and entered.
bool startAccessing(const Url& folder);
void stopAccessing(const Url& folder);

}  // namespace fundora::platform::Bookmarks
