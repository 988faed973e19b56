#include "purgora/engine/RunSupport.h"

#include <system_error>

#include "fundora/Path.h"
#include "fundora/platform/Diagnostics.h"

namespace purgora {

bool startWorker(std::thread& worker, std::function<void()> body, const std::string& engine) {
    try {
        worker = std::thread(std::move(body));
        return true;
    } catch (const std::system_error& error) {
        fundora::platform::diagnostic("Could not start the " + engine + "'s worker thread: " + error.what());
        return false;
    }
}

void withoutProtected(CleanerResult& result, const fundora::protection::ProtectedItems& protectedItems) {
    auto refused = [&](const fundora::FileUrl& entry) {
        if (!protectedItems.covers(entry.identity)) return false;
        fundora::platform::diagnostic("Not offered, " + std::string(fundora::protection::kProtectedReason) + ": " +
                                      entry.url.path);
        return true;
    };
    std::erase_if(result.items, [&](const std::shared_ptr<CleanerItem>& item) {
        if (item->url && refused(*item->url)) return true;
        const bool hadSuburls = !item->suburls.empty();
        std::erase_if(item->suburls, [&](const auto& sub) { return refused(*sub); });
        return !item->url && hadSuburls && item->suburls.empty();
    });
}

std::optional<std::string> deleteEntry(const fundora::Url& url, const fundora::fs::ItemIdentity* scanned) {
    fundora::fs::RemoveReport report =
        scanned ? fundora::Path::removeScanned(url, *scanned) : fundora::Path::removeReporting(url);
    if (report.gone) return std::nullopt;
    if (report.changedSinceScan) return std::string(fundora::fs::kChangedSinceScan);
    return report.failures.empty() ? std::string("could not be deleted") : report.failures.front();
}

}  // namespace purgora
