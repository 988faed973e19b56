#pragma once
// One kind of clutter the engine can scan for. search() runs synchronously on the
// engine's worker thread and appends findings to result()->items; the engine empties
// the items before each search. result() is the same object for the category's life.
//
// Stopping: the engine hands each category a stop token before search(). A search
// checks stopRequested() between entries (and passes stopToken() to the walks it
// starts) and returns early, with what it found so far, once a stop is requested.
//
// Counting: the engine also hands each category the search's tally (SearchCounts.h). A
// category that knows how far it is counts what it finds (countFound) and what it has
// measured (countMeasured), from any thread; without a tally (a category searched on
// its own) counting does nothing.
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "purgora/engine/CleanerResult.h"
#include "purgora/engine/SearchCounts.h"

namespace purgora {

class IDiskCleanerCategory {
public:
    virtual ~IDiskCleanerCategory() = default;
    virtual std::shared_ptr<CleanerResult> result() const = 0;
    virtual std::optional<Image> icon() const = 0;
    // The application the category belongs to; none for general categories.
    virtual std::optional<std::string> bundleIdentifier() const { return std::nullopt; }
    virtual bool isSpecial() const { return false; }
    virtual void search() = 0;

    void setStopToken(std::stop_token token) { stop_ = std::move(token); }
    const std::stop_token& stopToken() const { return stop_; }
    bool stopRequested() const { return stop_.stop_requested(); }

    void setTally(std::shared_ptr<SearchTally> tally) { tally_ = std::move(tally); }
    const std::shared_ptr<SearchTally>& tally() const { return tally_; }
    void countFound(std::uint64_t items = 1) const {
        if (tally_) tally_->found(items);
    }
    void countMeasured(std::uint64_t items, std::uint64_t bytes) const {
        if (tally_) tally_->measured(items, bytes);
    }

private:
    std::stop_token stop_;
    std::shared_ptr<SearchTally> tally_;
};

}  // namespace purgora
