#pragma once
// One run of the remnants finder and the cleaner engine in a command-line process:
// the engine's events are served by a plain run loop on this thread, and progress is
// drawn on standard error when it is a terminal.
#include <memory>
#include <string>
#include <vector>

#include "fundora/platform/MainQueue.h"
#include "purgora/engine/DiskCleaner.h"
#include "purgora/finders/RemnantsFinder.h"

namespace relikto::cli {

class Session {
public:
    explicit Session(bool showProgress);
    ~Session();

    // Runs a search and returns the remnants found that may be deleted; those that may
    // not (CleanerItem::isDeletable) are named on standard error.
    std::vector<std::shared_ptr<purgora::CleanerItem>> scan();
    // Deletes the selected remnants of the last scan; returns what could not be deleted.
    std::vector<purgora::CleaningFailure> clean();

private:
    class Progress;
    std::shared_ptr<fundora::platform::RunLoopQueue> loop_;
    std::shared_ptr<Progress> progress_;
    std::shared_ptr<purgora::RemnantsFinder> finder_;
    std::unique_ptr<purgora::DiskCleaner> engine_;
};

}  // namespace relikto::cli
