/*
 * Applies the stored keep list for finders. stored() reads it once; on failure it returns an empty
 * filter that carries a caution instead. keepsOut records a kept folder in the result's kept list,
 * and caution(item) appends the unreadable-list caution to an item.
 */
#include "purgora/keep/KeepFilter.h"

#include "fundora/platform/Diagnostics.h"
#include "fundora/text/Strings.h"

namespace purgora {

using fundora::platform::format;
using fundora::platform::L;
using fundora::platform::StringTable;

KeepFilter KeepFilter::unreadable(std::string reason) {
    KeepFilter filter{fundora::keep::KeepList()};
    filter.caution_ = format(L(StringTable::library, "CAUTION_KEEP_LIST_UNREADABLE"), {std::move(reason)});
    return filter;
}

KeepFilter KeepFilter::stored() {
    std::string error;
    fundora::keep::KeepList list = fundora::keep::KeepList::stored(&error);
    // An empty error string means the list was read.
    if (error.empty()) return KeepFilter(std::move(list));
    fundora::platform::diagnostic("The keep list could not be read: " + error +
                                  "; every finding is offered with a caution and none is taken by \"all\"");
    return unreadable(std::move(error));
}

bool KeepFilter::keepsOut(std::initializer_list<std::string> identifiers, const fundora::Url& folder,
                          CleanerResult& result) const {
    // An empty list keeps nothing. That includes the unreadable filter, so all its folders are
    // offered, each with a caution.
    if (list_.empty()) return false;
    for (const auto& identifier : identifiers) {
        // The first identifier, in argument order, that the list keeps decides the recorded entry;
        // later ones are not consulted.
        if (auto entry = list_.keptBy(identifier)) {
            result.kept.push_back({identifier, *entry, folder});
            return true;
        }
    }
    return false;
}

void KeepFilter::caution(CleanerItem& item) const {
    if (!caution_) return;
    // Appended after any existing caution with ". ", so "Recent change" becomes "Recent change. "
    // followed by the keep-list text.
    item.caution = item.caution ? *item.caution + ". " + *caution_ : *caution_;
}

}  // namespace purgora
