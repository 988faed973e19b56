#pragma once
// One label/value line of a finding (for example "Cookies: 120").
// Not synchronised; owned by its item.
#include <cstdint>

#include "purgora/engine/ICleanerBase.h"

namespace purgora {

class CleanerDetail final : public ICleanerBase {
public:
    CleanerDetail(std::string name, std::string detail, CleanerSeverity severity,
                  std::optional<Image> icon = std::nullopt);
    // A counted line: `value` is the count (nullopt counts as 1); detail is "".
    CleanerDetail(std::string name, std::optional<std::int64_t> value, CleanerSeverity severity,
                  std::optional<Image> icon = std::nullopt);

    std::string name() const override { return name_; }
    std::optional<Image> icon() const override { return icon_; }
    std::string detail() const override { return detail_; }
    // The value as an integer; 1 when there is none.
    long count() const override { return value_ ? static_cast<long>(*value_) : 1; }
    CleanerSeverity severity() const override { return severity_; }
    std::optional<std::int64_t> value() const { return value_; }

private:
    std::string detail_;
    std::string name_;
    std::optional<Image> icon_;
    std::optional<std::int64_t> value_;
    CleanerSeverity severity_;
};

}  // namespace purgora
