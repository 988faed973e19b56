#pragma once
// The measurement of a finder's findings, started as each one is found: add() hands the
// folder to one sizing pool at once (fundora/fs/SizingPool.h, SizingStream), so the pool
// measures while the finder goes on listing and deciding, and finish() waits for the
// rest. Each finding is counted found when added and measured when its walk is done, in
// the category's tally, so the search shows "measured of found" as it goes.
//
// Thread rules: made, fed and finished on the category's search thread; one per search.
// The category's stop token ends the walks (figures of what was not measured stay 0, as
// with Path::itemStats). Destroyed unfinished (a search returning early), it stops and
// joins its threads.
#include <vector>

#include "fundora/Path.h"
#include "fundora/fs/SizingPool.h"
#include "purgora/engine/IDiskCleanerCategory.h"

namespace purgora {

class RemnantSizing {
public:
    explicit RemnantSizing(const IDiskCleanerCategory& category);

    // Starts measuring the item (by the item rule: a folder's recursive size, newest change
    // and identity from the descriptor the walk opened).
    void add(const fundora::Url& item);
    // Every item's figures, in the order added.
    std::vector<fundora::ItemStats> finish();

private:
    const IDiskCleanerCategory& category_;
    fundora::fs::SizingStream stream_;
};

}  // namespace purgora
