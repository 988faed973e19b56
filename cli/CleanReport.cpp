#include "CleanReport.h"

#include <unordered_map>

#include "Text.h"
#include "fundora/IO.h"
#include "fundora/Path.h"
#include "fundora/fs/RemoveTree.h"

namespace relikto::cli {

DeletionReport measureDeletion(const std::vector<DeletionTarget>& targets,
                               const std::vector<purgora::CleaningFailure>& failures) {
    DeletionReport report;
    // The last failure reported for each path.
    std::unordered_map<std::string, const purgora::CleaningFailure*> failureAt;
    for (const auto& f : failures) failureAt[f.url.path] = &f;
    for (const auto& [url, before] : targets) {
        const auto found = failureAt.find(url.path);
        const purgora::CleaningFailure* failure = found == failureAt.end() ? nullptr : found->second;
        const bool present = fundora::Path::exists(url);
        // The engine's word wins: an entry it reports as left was not deleted by this
        // run, even when nothing stands at its path any more (it was moved away).
        if (!present && !failure) {
            report.freed += before;
            report.deleted.push_back(url.path);
            continue;
        }
        const std::uint64_t now = present ? fundora::Path::itemSize(url) : 0;
        const std::string reason = failure ? failure->reason : "still present";
        // What stands there now is not what was measured: nothing of it was freed here.
        if (reason != fundora::fs::kChangedSinceScan) report.freed += before > now ? before - now : 0;
        report.left.push_back({url.path, reason, now});
    }
    return report;
}

nlohmann::ordered_json DeletionReport::deletedJson() const {
    auto out = nlohmann::ordered_json::array();
    for (const auto& path : deleted) out.push_back(escapeInvalidUtf8(path));
    return out;
}

nlohmann::ordered_json DeletionReport::failedJson() const {
    auto out = nlohmann::ordered_json::array();
    for (const auto& l : left)
        out.push_back({{"path", escapeInvalidUtf8(l.path)},
                       {"reason", escapeInvalidUtf8(l.reason)},
                       {"remainingSize", l.remainingSize}});
    return out;
}

std::vector<std::string> DeletionReport::leftLines() const {
    std::vector<std::string> lines;
    for (const auto& l : left)
        lines.push_back(printable(l.path) + " (" + fundora::IO::sizeString(l.remainingSize) +
                        " left): " + printable(l.reason));
    return lines;
}

}  // namespace relikto::cli
