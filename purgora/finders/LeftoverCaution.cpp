/*
 * Builds the joined caution text of a leftover and gives the time it is judged against.
 */
#include "purgora/finders/LeftoverCaution.h"

#include <chrono>

#include "fundora/text/Strings.h"
#include "purgora/keep/KeepFilter.h"

namespace purgora {

std::optional<std::string> leftoverCaution(std::vector<std::string> own, std::int64_t lastModified, std::int64_t now,
                                           std::int64_t recentSeconds, const KeepFilter& keep) {
    // A lastModified of 0 or less adds nothing. A future time gives a negative difference and
    // counts as recent: now 1000, lastModified 1500 gives -500.
    if (lastModified > 0 && now - lastModified < recentSeconds)
        own.push_back(fundora::platform::L(fundora::platform::StringTable::library, "CAUTION_RECENTLY_CHANGED"));
    if (keep.caution()) own.push_back(*keep.caution());
    if (own.empty()) return std::nullopt;
    std::string text = own[0];
    // Cautions are joined with ". ", so ["A", "B"] gives "A. B".
    for (std::size_t k = 1; k < own.size(); ++k) text += ". " + own[k];
    return text;
}

std::int64_t leftoverClock(const std::function<std::int64_t()>& clock) {
    if (clock) return clock();
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace purgora
