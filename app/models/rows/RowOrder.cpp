#include "app/models/rows/RowOrder.h"

#include <algorithm>
#include <cstdint>

namespace relikto::rows {

RowFilter::RowFilter(std::string_view text, std::string kind) : folded_(RowKeys::fold(text)), kind_(std::move(kind)) {}

bool RowFilter::matches(const RowKeys& row) const {
    if (!kind_.empty() && row.kind() != kind_) return false;
    return folded_.empty() || row.foldedName().find(folded_) != std::string::npos;
}

std::vector<std::size_t> arrange(const std::vector<const RowKeys*>& rows, const RowFilter& filter, SortBy order) {
    // The keys are gathered next to the positions: the sort compares values at hand
    // instead of following a pointer to each row for every comparison.
    struct Key {
        std::uint64_t size;
        const std::string* name;
        std::size_t position;
    };
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i] && filter.matches(*rows[i])) keys.push_back({rows[i]->size(), &rows[i]->sortKey(), i});
    if (order == SortBy::size)
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (a.size != b.size) return a.size > b.size;
            if (const int c = a.name->compare(*b.name); c != 0) return c < 0;
            return a.position < b.position;
        });
    else
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (const int c = a.name->compare(*b.name); c != 0) return c < 0;
            if (a.size != b.size) return a.size > b.size;
            return a.position < b.position;
        });
    std::vector<std::size_t> kept;
    kept.reserve(keys.size());
    for (const Key& k : keys) kept.push_back(k.position);
    return kept;
}

}  // namespace relikto::rows
