#pragma once
// A reviewed scan: the output of `relikto-cli scan --json`, perhaps with remnants
// removed by hand, read back by `relikto-cli clean --plan FILE`. It names the volume
// root and home it was made for and, for each remnant, its path and the identity of
// the object the scan listed (see fundora/fs/ItemIdentity.h).
//
// A plan is applied all or nothing: it is refused when it is malformed, was made for
// another root or home, or names anything a fresh scan does not confirm — a path that
// is not a remnant now, or one that is no longer the object the plan recorded.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "JsonStream.h"
#include "fundora/fs/BoundedFile.h"
#include "fundora/fs/ItemIdentity.h"
#include "purgora/engine/CleanerItem.h"

namespace relikto::cli {

// The "identity" object of a remnant in scan --json:
// {"device", "inode", "kind", "created": {"seconds", "nanoseconds"} or null}.
nlohmann::ordered_json identityJson(const fundora::fs::ItemIdentity& identity);
// The same object written in place, as a scan writes its rows.
void writeIdentity(JsonWriter& out, const fundora::fs::ItemIdentity& identity);

struct PlanEntry {
    std::string path;  // as scan --json wrote it
    fundora::fs::ItemIdentity identity;
};

struct Plan {
    std::string root;
    std::string home;
    std::vector<PlanEntry> remnants;
};

// The largest plan read: a scan of tens of thousands of remnants fits many times over.
inline constexpr std::uint64_t kMaxPlanBytes = fundora::fs::kMaxStoredFileBytes;

// Reads a plan file; on failure `error` says what is wrong and the result is empty.
// Only a regular file of at most kMaxPlanBytes is read; anything else (a FIFO, a
// device, a larger file) is refused before a byte of it is read. Each remnant's path
// must be spelled as scan --json spells names (see escapeInvalidUtf8).
std::optional<Plan> readPlan(const std::string& file, std::string& error);

// The items of a fresh scan the plan names, in plan order. `shownPath` gives an item's
// path as scan --json writes it. Every plan entry the scan does not confirm is added
// to `refused` as "path: reason".
std::vector<std::shared_ptr<purgora::CleanerItem>> confirmPlan(
    const Plan& plan, const std::vector<std::shared_ptr<purgora::CleanerItem>>& scanned,
    std::string (*shownPath)(const purgora::CleanerItem&), std::vector<std::string>& refused);

}  // namespace relikto::cli
