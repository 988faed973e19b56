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

std::optional<std::string> deleteEntry(const fundora::Url& url, const fundora::fs::ItemIdentity* scanned) {
    fundora::fs::RemoveReport report =
        scanned ? fundora::Path::removeScanned(url, *scanned) : fundora::Path::removeReporting(url);
    if (report.gone) return std::nullopt;
    if (report.changedSinceScan) return std::string(fundora::fs::kChangedSinceScan);
    return report.failures.empty() ? std::string("could not be deleted") : report.failures.front();
}

}  // namespace purgora
