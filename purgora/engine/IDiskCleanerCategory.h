#pragma once
// One kind of clutter the engine can scan for. search() runs synchronously on the
// engine's worker thread and appends findings to result()->items; the engine empties
// the items before each search. result() is the same object for the category's life.
#include <memory>
#include <optional>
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
};

}  // namespace purgora
