#pragma once
// Running the cleaner engine in a benchmark: a plain main loop, installed as the main
// queue, and a search that runs it until the engine has finished.
#include <chrono>
#include <memory>

#include "fundora/platform/MainQueue.h"
#include "purgora/engine/DiskCleaner.h"

namespace bench {

class EngineRunner {
public:
    EngineRunner() { fundora::platform::installMainQueue(loop); }

    // Starts a search and runs the main loop until it has finished.
    void search(purgora::DiskCleaner& engine) {
        engine.setDelegate(delegate_);
        const int before = delegate_->searches;
        engine.startSearch();
        loop->runUntil([&] { return delegate_->searches > before; }, std::chrono::hours(1));
    }

    const std::shared_ptr<fundora::platform::RunLoopQueue> loop = std::make_shared<fundora::platform::RunLoopQueue>();

private:
    struct Finished : purgora::DiskCleanerDelegate {
        int searches = 0;
        void didFinishSearch() override { ++searches; }
    };
    std::shared_ptr<Finished> delegate_ = std::make_shared<Finished>();
};

}  // namespace bench
