/*
 * Keeps the prefix items in canonical form, so a name matches whatever Unicode spelling either
 * side uses.
 */
#include "purgora/finders/DiskCleanerBlacklist.h"

#include "fundora/volume/Unicode.h"

namespace purgora {

// items_ drops duplicates and sorts them; canonicalItems_ follows that sorted order.
DiskCleanerBlacklist::DiskCleanerBlacklist(const std::vector<std::string>& items) : items_(items.begin(), items.end()) {
    for (const auto& item : items_) canonicalItems_.push_back(fundora::platform::Unicode::canonical(item));
}

// The name is canonicalised once, then tested as a prefix against each item in turn.
bool DiskCleanerBlacklist::isBlacklisted(const std::string& name) const {
    const std::string canonicalName = fundora::platform::Unicode::canonical(name);
    for (const auto& item : canonicalItems_)
        if (canonicalName.starts_with(item)) return true;
    return false;
}

}  // namespace purgora
