#pragma once
// One kind of clutter the engine can scan for. search() runs synchronously on the
// engine's worker thread and appends findings to result()->items; the engine empties
// the items before each search. result() is the same object for the category's life.
//
// Stopping: the engine hands each category a stop token before search(). A search
// checks stopRequested() between entries (and passes stopToken() to the walks it
// starts) and returns early, with what it found so far, once a stop is requested.
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include "purgora/engine/CleanerResult.h"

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

private:
    std::stop_token stop_;
};

}  // namespace purgora
