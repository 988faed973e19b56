#pragma once
// The two orders the results can be sorted in, with the raw values the settings store
// ("SortBy": 0 size, 1 name). Plain values; usable from any thread.
#include <array>
#include <optional>

#include <QString>

namespace relikto {

enum class SortBy { size = 0, name = 1 };

// In declaration order: what the sort picker offers.
inline constexpr std::array<SortBy, 2> allSortBy = {SortBy::size, SortBy::name};

// size for 0, name for 1, none for anything else.
std::optional<SortBy> sortByFromRaw(long long raw);
inline int rawValue(SortBy sort) { return static_cast<int>(sort); }
// The case's own value serves as its identity in lists.
inline int id(SortBy sort) { return rawValue(sort); }
// The localised display text: "SIZE" or "NAME" of the app's string table.
QString title(SortBy sort);

}  // namespace relikto
