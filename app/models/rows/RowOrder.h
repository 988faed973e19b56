#pragma once
// Which rows of a list the window shows, and in what order: every list of findings
// that a person filters and sorts goes through here, so that the rules are the same
// wherever rows are shown.
//
// - A filter keeps the rows whose name contains its text, whatever the case and
//   whether accents are written composed or decomposed ("cafe" does not find "café":
//   an accent is part of the letter), and, when it names a kind, only the rows of that
//   kind. Empty text and an empty kind keep every row. A single space is text like any
//   other.
// - SortBy::size puts the largest first; SortBy::name orders by the code points of the
//   canonical names (capital letters before small ones, as the CLI's `--sort name`).
// - Ties are broken by the other key (rows of one size by name, rows of one name
//   largest first), then by the order the rows were given in (for a search: delivery
//   order). The result depends only on the rows, the filter and the order, never on
//   what was shown before or on the order a file system lists folders in: changing the
//   filter keeps the chosen order, and sorting twice changes nothing.
//
// Plain values of the GUI thread (the keys and the index make what they keep lazily).
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/models/SortBy.h"
#include "app/models/rows/RowKeys.h"

namespace relikto::rows {

class RowFilter {
public:
    // Keeps every row.
    RowFilter() = default;
    // `text`: looked for in the names (UTF-8); `kind`: the one kind kept ("" all).
    RowFilter(std::string_view text, std::string kind);

    bool matches(const RowKeys& row) const;
    // Whether it keeps every row.
    bool keepsAll() const { return folded_.empty() && kind_.empty(); }

private:
    std::string folded_;
    std::string kind_;
};

// The rows of one list, in the order they were given (for a search: delivery order),
// with each order made the first time it is asked for and kept: a keystroke in the
// filter, or a change back to an order shown before, then only walks the kept order.
// The RowKeys must outlive the index, unchanged; make a new index when the rows change.
class RowIndex {
public:
    RowIndex() = default;
    // Null entries are never shown.
    explicit RowIndex(std::vector<const RowKeys*> rows);

    std::size_t size() const { return rows_.size(); }
    // The positions of the rows `filter` keeps, in `order` (ties as above).
    std::vector<std::size_t> arrange(const RowFilter& filter, SortBy order) const;

private:
    const std::vector<std::size_t>& ordered(SortBy order) const;

    std::vector<const RowKeys*> rows_;
    mutable std::vector<std::size_t> bySize_;
    mutable std::vector<std::size_t> byName_;
    mutable bool hasBySize_ = false;
    mutable bool hasByName_ = false;
};

// The same for a list arranged once.
std::vector<std::size_t> arrange(std::vector<const RowKeys*> rows, const RowFilter& filter, SortBy order);

}  // namespace relikto::rows
