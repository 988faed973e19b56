/*
 * Runs a list of leftover finders one after another and gathers their items, kept and skipped
 * entries into one CleanerResult, and their notes into one list. Before each finder searches, its
 * result is emptied and this category's stop token and tally are passed to it. After it searches,
 * its rows are moved into the merged result and its result is emptied again.
 */
#include "purgora/finders/ThisComputerLeftovers.h"

#include <iterator>

#include "fundora/text/Strings.h"

namespace purgora {

using fundora::platform::L;
using fundora::platform::StringTable;

// Returns true at the first note with failsClosed set; an empty list gives false.
bool anyFailsClosed(const std::vector<LeftoverNote>& notes) {
    for (const auto& note : notes)
        if (note.failsClosed) return true;
    return false;
}

ThisComputerLeftovers::ThisComputerLeftovers(std::vector<std::shared_ptr<IDiskCleanerCategory>> finders)
    : finders_(std::move(finders)),
      result_(std::make_shared<CleanerResult>(L(StringTable::library, "LEFTOVERS_THIS_COMPUTER"), std::nullopt,
                                              L(StringTable::library, "LEFTOVERS_THIS_COMPUTER_DESC"), std::nullopt,
                                              std::nullopt)) {}

void ThisComputerLeftovers::search() {
    notes_.clear();
    // Clearing first keeps a repeated search from holding the previous run's rows twice.
    result_->removeAllItems();
    for (const auto& finder : finders_) {
        // A stop between finders leaves what the earlier finders already merged.
        if (stopRequested()) return;
        const auto found = finder->result();
        found->removeAllItems();
        finder->setStopToken(stopToken());
        finder->setTally(tally());
        finder->search();
        // Moving in loop order makes the merged rows follow the order of finders_.
        std::move(found->items.begin(), found->items.end(), std::back_inserter(result_->items));
        std::move(found->kept.begin(), found->kept.end(), std::back_inserter(result_->kept));
        std::move(found->skipped.begin(), found->skipped.end(), std::back_inserter(result_->skipped));
        // Emptied again so the finder's own result keeps nothing that now belongs to the merged
        // one.
        found->removeAllItems();
        // Only finders that also implement LeftoverNotes contribute notes; the others are passed
        // over without one.
        if (const auto* noting = dynamic_cast<const LeftoverNotes*>(finder.get())) {
            auto notes = noting->notes();
            std::move(notes.begin(), notes.end(), std::back_inserter(notes_));
        }
    }
}

}  // namespace purgora
