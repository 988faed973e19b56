#pragma once
// The keep list as the finders apply it: a finder asks, for each folder it would
// offer, whether the keep list keeps it; a kept folder is recorded in the result's
// `kept` list instead of becoming an item. Any finder that offers folders named by an
// identifier (containers, caches, an installation's leftovers) uses one.
//
// Thread rules: a value made at the start of a search on the engine's worker thread
// (reading the stored list once), used only there.
#include <string>

#include "fundora/keep/KeepList.h"
#include "purgora/engine/CleanerResult.h"

namespace purgora {

class KeepFilter {
public:
    explicit KeepFilter(fundora::keep::KeepList list) : list_(std::move(list)) {}
    // The stored keep list; a list that cannot be read keeps nothing (with a diagnostic).
    static KeepFilter stored();

    // True when one of `identifiers` is kept: the folder is then recorded in
    // result.kept under the first kept identifier, and must not be offered.
    bool keepsOut(std::initializer_list<std::string> identifiers, const fundora::Url& folder,
                  CleanerResult& result) const;

    const fundora::keep::KeepList& list() const { return list_; }

private:
    fundora::keep::KeepList list_;
};

}  // namespace purgora
