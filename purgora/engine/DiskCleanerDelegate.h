#pragma once
// What the engine tells its owner. Every call arrives on the main queue, in the order
// the engine posted it, and only while the delegate is still alive (the engine holds
// it weakly). Default bodies do nothing.
#include <cstdint>
#include <memory>

#include "fundora/Url.h"

namespace purgora {

class CleanerResult;

class DiskCleanerDelegate {
public:
    virtual ~DiskCleanerDelegate() = default;
    virtual void didStartSearch() {}
    virtual void didFinishSearch() {}
    virtual void didUpdateSelectedSize(std::uint64_t /*bytes*/) {}
    virtual void willSearchCategory(const std::shared_ptr<CleanerResult>& /*result*/) {}
    virtual void didUpdateProgress(float /*fraction*/) {}
    virtual void willRemoveItem(const fundora::Url& /*url*/) {}
    virtual void didStartCleaning() {}
    virtual void didFinishCleaning() {}
};

}  // namespace purgora
