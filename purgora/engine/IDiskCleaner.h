#pragma once
// The cleaner engine's interface: runs categories on a worker thread and deletes the
// selected findings. See DiskCleaner for the thread rules.
#include <memory>
#include <vector>

#include "purgora/engine/DiskCleanerDelegate.h"
#include "purgora/engine/IDiskCleanerCategory.h"

namespace purgora {

using CategoryList = std::vector<std::shared_ptr<IDiskCleanerCategory>>;

class IDiskCleaner {
public:
    virtual ~IDiskCleaner() = default;
    virtual bool isBusy() const = 0;
    virtual void setBusy(bool busy) = 0;
    virtual const CategoryList& categories() const = 0;
    virtual void setCategories(CategoryList categories) = 0;
    virtual std::weak_ptr<DiskCleanerDelegate> delegate() const = 0;
    virtual void setDelegate(std::weak_ptr<DiskCleanerDelegate> delegate) = 0;
    virtual std::uint64_t totalSize() const = 0;
    virtual std::uint64_t selectedSize() const = 0;
    virtual void startSearch() = 0;
    virtual void startCleaning() = 0;
    virtual void startCleaning(const std::vector<fundora::Url>& urls) = 0;
    virtual void resetResults() = 0;
};

}  // namespace purgora
