#pragma once
// The trace databases of a Chromium-based browser (Chrome, Opera, Vivaldi, Brave):
// below a profile root, at any depth (so every profile counts), each file whose name
// ends with "History", "Favicons", "Login Data", "Web Data" or "Top Sites" becomes an
// item with one detail per table that holds rows. Files without such a table are left
// out. A file of such a name that cannot be read (locked, damaged, not a regular file)
// is no item: it is added to `unreadable`. Items come grouped by kind, in that order.
// Runs on the calling thread; returns early, with what it has, once `stop` is requested.
#include <memory>
#include <stop_token>
#include <vector>

#include "purgora/engine/CleanerItem.h"
#include "purgora/privacy/IPrivacyProtectorCategory.h"

namespace purgora {

class IChromeBrowserCollector {
public:
    virtual ~IChromeBrowserCollector() = default;
    virtual std::vector<std::shared_ptr<CleanerItem>> collectItems(const fundora::Url& profileRoot,
                                                                   std::stop_token stop = {}) = 0;
};

class ChromeBrowserCollector final : public IChromeBrowserCollector {
public:
    std::vector<std::shared_ptr<CleanerItem>> collectItems(const fundora::Url& profileRoot,
                                                           std::stop_token stop = {}) override;

    // What collectItems() could not read, across its calls.
    std::vector<UnreadableTrace> unreadable;
};

}  // namespace purgora
