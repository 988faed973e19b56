#pragma once
// Folder-name prefixes a category must leave alone. A name is excluded when it begins
// with one of the items (case-sensitive; canonically equivalent spellings count as the
// same; an item equal to the whole name excludes it). Immutable after construction,
// so it may be read from any thread.
#include <set>
#include <string>
#include <vector>

namespace purgora {

class DiskCleanerBlacklist {
public:
    explicit DiskCleanerBlacklist(const std::vector<std::string>& items);

    const std::set<std::string>& items() const { return items_; }
    bool isBlacklisted(const std::string& name) const;

private:
    std::set<std::string> items_;
    std::vector<std::string> canonicalItems_;
};

}  // namespace purgora
