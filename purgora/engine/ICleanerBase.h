#pragma once
// The read-only face shared by a detail line, a finding and a category's result:
// what a list row shows.
#include <optional>
#include <string>

#include "fundora/platform/Image.h"
#include "purgora/engine/CleanerSeverity.h"

namespace purgora {

using Image = fundora::platform::Image;

class ICleanerBase {
public:
    virtual ~ICleanerBase() = default;
    virtual std::string name() const = 0;
    virtual std::optional<Image> icon() const = 0;
    virtual std::string detail() const = 0;
    virtual long count() const = 0;
    virtual CleanerSeverity severity() const = 0;
};

// The severity of the most severe element (the first of equals), low for none.
template <typename Range>
CleanerSeverity mostSevere(const Range& elements) {
    CleanerSeverity most = CleanerSeverity::low;
    for (const auto& e : elements)
        if (rawValue(e->severity()) > rawValue(most)) most = e->severity();
    return most;
}

// The sum of the elements' counts.
template <typename Range>
long sumOfCounts(const Range& elements) {
    long total = 0;
    for (const auto& e : elements) total += e->count();
    return total;
}

}  // namespace purgora
