#pragma once
// The keep list as the finders apply it: a finder asks, for each folder it would
// offer, whether the keep list keeps it; a kept folder is recorded in the result's
// `kept` list instead of becoming an item. Any finder that offers folders named by an
// identifier (containers, caches, an installation's leftovers) uses one.
//
// A keep list that cannot be read keeps nothing out, but decides nothing either: every
// finding is then offered with caution() as its caution, so that no "select all" or
// `clean --all` takes it, while a finding named by itself can still be cleaned.
//
// Thread rules: a value made at the start of a search on the engine's worker thread
// (reading the stored list once), used only there.
#include <optional>
#include <string>

#include "fundora/keep/KeepList.h"
#include "purgora/engine/CleanerResult.h"

namespace purgora {

class KeepFilter {
public:
    explicit KeepFilter(fundora::keep::KeepList list) : list_(std::move(list)) {}
    // A filter for a stored list that could not be read, for `reason`.
    static KeepFilter unreadable(std::string reason);
    // The stored keep list (with a diagnostic when it cannot be read).
    static KeepFilter stored();

    // True when one of `identifiers` is kept: the folder is then recorded in
    // result.kept under the first kept identifier, and must not be offered.
    bool keepsOut(std::initializer_list<std::string> identifiers, const fundora::Url& folder,
                  CleanerResult& result) const;

    // The caution every finding offered gets while the keep list cannot be read; none
    // when it was read.
    const std::optional<std::string>& caution() const { return caution_; }
    // Adds caution() to the item's caution (after what it has).
    void caution(CleanerItem& item) const;

    const fundora::keep::KeepList& list() const { return list_; }

private:
    fundora::keep::KeepList list_;
    std::optional<std::string> caution_;
};

}  // namespace purgora
