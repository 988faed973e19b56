#pragma once
// The leftovers category of this computer: runs each of its finders (Flatpak, Snap, ...)
// in turn and merges what they found — items, what the keep list kept out, what was
// passed over — and their notes, in the finders' order. Each finder sets its items'
// `kind`, reason and cautions; this category adds nothing of its own.
//
// A finder is any IDiskCleanerCategory; one that also implements LeftoverNotes has its
// notes gathered. finders() are owned here and searched only from search(), on the
// engine's worker thread, with this category's stop token; a stop ends the search with
// what was found so far. Read notes() after the search has finished.
#include <memory>
#include <vector>

#include "purgora/engine/IDiskCleanerCategory.h"
#include "purgora/finders/LeftoverNotes.h"

namespace purgora {

class ThisComputerLeftovers final : public IDiskCleanerCategory, public LeftoverNotes {
public:
    explicit ThisComputerLeftovers(std::vector<std::shared_ptr<IDiskCleanerCategory>> finders);

    std::shared_ptr<CleanerResult> result() const override { return result_; }
    std::optional<Image> icon() const override { return std::nullopt; }
    void search() override;
    std::vector<LeftoverNote> notes() const override { return notes_; }

    const std::vector<std::shared_ptr<IDiskCleanerCategory>>& finders() const { return finders_; }

private:
    std::vector<std::shared_ptr<IDiskCleanerCategory>> finders_;
    std::shared_ptr<CleanerResult> result_;
    std::vector<LeftoverNote> notes_;
};

}  // namespace purgora
