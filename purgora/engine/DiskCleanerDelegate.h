#pragma once
// What the engine tells its owner. Every call arrives on the main queue, in the order
// the engine posted it, and only while the delegate is still alive (the engine holds
// it weakly). Default bodies do nothing.
#include <cstdint>
#include <memory>

#include "fundora/Url.h"
#include "purgora/engine/SearchCounts.h"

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
    // How far the search is, counted across its categories since it started: at most
    // every SearchTally::kQuietSeconds while the categories count, and once more, with
    // the final figures, before didFinishSearch. Each figure only grows within a search.
    virtual void didUpdateSearchCounts(const SearchCounts& /*counts*/) {}
    virtual void willRemoveItem(const fundora::Url& /*url*/) {}
    virtual void didStartCleaning() {}
    virtual void didFinishCleaning() {}
};

}  // namespace purgora
