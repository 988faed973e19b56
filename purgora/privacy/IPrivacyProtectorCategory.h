#pragma once
// One kind of privacy trace (a browser's history and cookies, a messenger's archive,
// the recent-items lists). search() runs synchronously on the privacy engine's worker
// thread and appends findings to result()->items. A category may replace its result
// object during search() (read result() again afterwards).
//
// Stopping: the engine hands each category a stop token before search(); a search
// checks stopRequested() between files, passes stopToken() to the walks it starts,
// and returns early with what it found once a stop is requested.
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

#include "purgora/engine/CleanerResult.h"

namespace purgora {

// A trace file a search found but could not read (a locked, damaged or cut-short
// database, a FIFO in a database's place), and why. Such a file is listed, never
// passed over in silence: it may hold what the person wanted gone.
struct UnreadableTrace {
    fundora::Url url;
    std::string reason;
};

class IPrivacyProtectorCategory {
public:
    virtual ~IPrivacyProtectorCategory() = default;
    virtual std::shared_ptr<CleanerResult> result() const = 0;
    virtual std::optional<Image> icon() const = 0;
    // The application the traces belong to; none for general categories.
    virtual std::optional<std::string> bundleIdentifier() const = 0;
    virtual void search() = 0;

    // The trace files the last search() found but could not read, in the order found.
    const std::vector<UnreadableTrace>& unreadable() const { return unreadable_; }

    void setStopToken(std::stop_token token) { stop_ = std::move(token); }
    const std::stop_token& stopToken() const { return stop_; }
    bool stopRequested() const { return stop_.stop_requested(); }

protected:
    void noteUnreadable(UnreadableTrace trace) { unreadable_.push_back(std::move(trace)); }

private:
    std::stop_token stop_;
    std::vector<UnreadableTrace> unreadable_;
};

using PrivacyCategoryList = std::vector<std::shared_ptr<IPrivacyProtectorCategory>>;

}  // namespace purgora
