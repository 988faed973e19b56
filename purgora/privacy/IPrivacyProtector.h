#pragma once
// The privacy engine's interface: runs privacy categories on a worker thread and
// deletes the selected trace files. See PrivacyProtector for the thread rules.
#include <cstdint>
#include <memory>
#include <vector>

#include "purgora/privacy/IPrivacyProtectorCategory.h"
#include "purgora/privacy/PrivacyProtectorDelegate.h"

namespace purgora {

class IPrivacyProtector {
public:
    virtual ~IPrivacyProtector() = default;
    virtual bool isBusy() const = 0;
    virtual const PrivacyCategoryList& categories() const = 0;
    virtual std::weak_ptr<PrivacyProtectorDelegate> delegate() const = 0;
    virtual void setDelegate(std::weak_ptr<PrivacyProtectorDelegate> delegate) = 0;
    virtual long selectedCount() const = 0;
    virtual std::uint64_t selectedSize() const = 0;
    virtual void startSearch() = 0;
    virtual void startCleaning() = 0;
    virtual void startCleaning(const std::vector<fundora::Url>& urls) = 0;
    virtual void reset() = 0;
};

}  // namespace purgora
