#pragma once
// What the privacy engine tells its owner. Every call arrives on the main queue, in
// the order the engine posted it, and only while the delegate is alive (the engine
// holds it weakly). Default bodies do nothing.
#include <memory>

#include "fundora/Url.h"

namespace purgora {

class CleanerResult;

class PrivacyProtectorDelegate {
public:
    virtual ~PrivacyProtectorDelegate() = default;
    virtual void protectorDidStartSearch() {}
    virtual void protectorDidFinishSearch() {}
    virtual void protectorDidStartCleaning() {}
    virtual void protectorDidFinishCleaning() {}
    virtual void protectorWillSearchCategory(const std::shared_ptr<CleanerResult>& /*result*/) {}
    virtual void protectorDidUpdateSearchProgress(float /*fraction*/) {}
    virtual void protectorDidUpdateCleaningProgress(float /*fraction*/) {}
    virtual void protectorWillRemoveItem(const fundora::Url& /*url*/) {}
};

}  // namespace purgora
