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

}  // namespace purgora
