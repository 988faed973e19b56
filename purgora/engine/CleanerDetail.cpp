/*
 * Builds a detail line either from text, with no value so count() reports 1, or from a count, with
 * the detail text left empty.
 */
#include "purgora/engine/CleanerDetail.h"

namespace purgora {

CleanerDetail::CleanerDetail(std::string name, std::string detail, CleanerSeverity severity,
                             std::optional<Image> icon)
    : detail_(std::move(detail)), name_(std::move(name)), icon_(std::move(icon)), severity_(severity) {}

CleanerDetail::CleanerDetail(std::string name, std::optional<std::int64_t> value, CleanerSeverity severity,
                             std::optional<Image> icon)
    : name_(std::move(name)), icon_(std::move(icon)), value_(value), severity_(severity) {}

}  // namespace purgora
