#include "purgora/keep/KeepFilter.h"

#include "fundora/platform/Diagnostics.h"

namespace purgora {

KeepFilter KeepFilter::stored() {
    std::string error;
    fundora::keep::KeepList list = fundora::keep::KeepList::stored(&error);
    if (!error.empty()) fundora::platform::diagnostic("The keep list could not be read: " + error);
    return KeepFilter(std::move(list));
}

bool KeepFilter::keepsOut(std::initializer_list<std::string> identifiers, const fundora::Url& folder,
                          CleanerResult& result) const {
    if (list_.empty()) return false;
    for (const auto& identifier : identifiers) {
        if (auto entry = list_.keptBy(identifier)) {
            result.kept.push_back({identifier, *entry, folder});
            return true;
        }
    }
    return false;
}

}  // namespace purgora
