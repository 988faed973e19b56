#pragma once
// How serious a finding is. A more severe case has a larger raw value.
#include <array>
#include <optional>

namespace purgora {

enum class CleanerSeverity { low = 0, medium = 1, high = 2, critical = 3 };

inline constexpr std::array<CleanerSeverity, 4> allSeverities = {
    CleanerSeverity::low, CleanerSeverity::medium, CleanerSeverity::high, CleanerSeverity::critical};

// The case of a raw value; nullopt outside 0...3.
inline std::optional<CleanerSeverity> severityFromRaw(int raw) {
    if (raw < 0 || raw > 3) return std::nullopt;
    return static_cast<CleanerSeverity>(raw);
}

inline int rawValue(CleanerSeverity s) { return static_cast<int>(s); }

}  // namespace purgora
