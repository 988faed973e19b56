#pragma once
// The caution of a leftover on this computer, shared by its finders: the finder's own
// cautions first, then a change within `recentSeconds` of `now` (a time in the future
// counts as recent: the clock that wrote it cannot be trusted), then the keep list's,
// joined into one text; none when nothing applies. Stateless and thread-safe.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace purgora {

class KeepFilter;

std::optional<std::string> leftoverCaution(std::vector<std::string> own, std::int64_t lastModified, std::int64_t now,
                                           std::int64_t recentSeconds, const KeepFilter& keep);

// Seconds since 1970 from `clock` when a test set one, else from the system clock.
std::int64_t leftoverClock(const std::function<std::int64_t()>& clock);

}  // namespace purgora
