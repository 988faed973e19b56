/*
 * Decides which rows pass a filter and in what order they appear. RowFilter folds its text once
 * with RowKeys::fold, so matches() compares folded bytes with each row's foldedName().
 * RowIndex::arrange() first gets the whole sorted list of positions from ordered(), which is built
 * once per SortBy and cached, then keeps the positions the filter matches, in that order.
 */
#include "app/models/rows/RowOrder.h"

#include <algorithm>
#include <cstdint>

namespace relikto::rows {

RowFilter::RowFilter(std::string_view text, std::string kind) : folded_(RowKeys::fold(text)), kind_(std::move(kind)) {}

bool RowFilter::matches(const RowKeys& row) const {
    // The kind is compared first, so a row of another kind is rejected without making its folded
    // name.
    if (!kind_.empty() && row.kind() != kind_) return false;
    return folded_.empty() || row.foldedName().find(folded_) != std::string::npos;
}

RowIndex::RowIndex(std::vector<const RowKeys*> rows) : rows_(std::move(rows)) {}

const std::vector<std::size_t>& RowIndex::ordered(SortBy order) const {
    const bool bySize = order == SortBy::size;
    if (bySize ? hasBySize_ : hasByName_) return bySize ? bySize_ : byName_;
    // The keys are gathered next to the positions, the names copied one after the other:
    // the sort then compares values at hand instead of following pointers to rows and
    // their names scattered over the heap for every comparison.
    struct Key {
        std::uint64_t size;
        std::string_view name;
        std::size_t position;
    };
    // The total is summed first so that the reserve below holds every key: the string_views point
    // into `names`, and a reallocation would leave them dangling.
    std::size_t bytes = 0;
    for (const RowKeys* row : rows_)
        if (row) bytes += row->sortKey().size();
    std::string names;
    names.reserve(bytes);
    std::vector<Key> keys;
    keys.reserve(rows_.size());
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        // A null row gets no key, so no order, and no arrange() result, ever holds its position.
        if (!rows_[i]) continue;
        const std::string& name = rows_[i]->sortKey();
        keys.push_back({rows_[i]->size(), std::string_view(names.data() + names.size(), name.size()), i});
        names += name;  // never reallocates: reserved above
    }
    if (bySize)
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            // Larger sizes come first, so 300 and 120 give 300, 120. Equal sizes fall to the name,
            // then to the given position, so no two keys tie and std::sort's instability cannot
            // change the result.
            if (a.size != b.size) return a.size > b.size;
            if (const int c = a.name.compare(b.name); c != 0) return c < 0;
            return a.position < b.position;
        });
    else
        std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) {
            if (const int c = a.name.compare(b.name); c != 0) return c < 0;
            if (a.size != b.size) return a.size > b.size;
            return a.position < b.position;
        });
    std::vector<std::size_t>& out = bySize ? bySize_ : byName_;
    out.clear();
    out.reserve(keys.size());
    for (const Key& k : keys) out.push_back(k.position);
    (bySize ? hasBySize_ : hasByName_) = true;
    return out;
}

std::vector<std::size_t> RowIndex::arrange(const RowFilter& filter, SortBy order) const {
    const std::vector<std::size_t>& all = ordered(order);
    // This returns a copy, so the cached order stays for the next call.
    if (filter.keepsAll()) return all;
    std::vector<std::size_t> kept;
    for (std::size_t i : all)
        if (filter.matches(*rows_[i])) kept.push_back(i);
    return kept;
}

std::vector<std::size_t> arrange(std::vector<const RowKeys*> rows, const RowFilter& filter, SortBy order) {
    return RowIndex(std::move(rows)).arrange(filter, order);
}

}  // namespace relikto::rows
