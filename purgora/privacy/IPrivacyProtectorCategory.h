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

#include "purgora/engine/CleanerResult.h"

namespace purgora {

class IPrivacyProtectorCategory {
public:
    virtual ~IPrivacyProtectorCategory() = default;
    virtual std::shared_ptr<CleanerResult> result() const = 0;
    virtual std::optional<Image> icon() const = 0;
    // The application the traces belong to; none for general categories.
    virtual std::optional<std::string> bundleIdentifier() const = 0;
    virtual void search() = 0;

    void setStopToken(std::stop_token token) { stop_ = std::move(token); }
    const std::stop_token& stopToken() const { return stop_; }
    bool stopRequested() const { return stop_.stop_requested(); }

private:
    std::stop_token stop_;
};

using PrivacyCategoryList = std::vector<std::shared_ptr<IPrivacyProtectorCategory>>;

}  // namespace purgora
