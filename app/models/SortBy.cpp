/*
 * Maps the stored raw integers back to sort orders and gives each order its localised title from
 * the app's string table.
 */
#include "app/models/SortBy.h"

#include "app/models/AppStrings.h"

namespace relikto {

std::optional<SortBy> sortByFromRaw(long long raw) {
    switch (raw) {
        case 0: return SortBy::size;
        case 1: return SortBy::name;
        default: return std::nullopt;
    }
}

QString title(SortBy sort) { return appText(sort == SortBy::size ? "SIZE" : "NAME"); }

}  // namespace relikto
