// Which rows a list shows and in what order: the name filter (case, composed and
// decomposed accents, bytes that are not UTF-8), the kind filter, both orders with their
// ties, and a filter that keeps the chosen order.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/models/rows/RowOrder.h"

using relikto::SortBy;
using relikto::rows::arrange;
using relikto::rows::RowFilter;
using relikto::rows::RowIndex;
using relikto::rows::RowKeys;

namespace {

// "é" written as one code point and as "e" with a combining acute accent.
const std::string composedE = "\xC3\xA9";
const std::string decomposedE = "e\xCC\x81";

std::vector<const RowKeys*> pointers(const std::vector<RowKeys>& rows) {
    std::vector<const RowKeys*> p;
    for (const auto& r : rows) p.push_back(&r);
    return p;
}

}  // namespace

TEST(RowFilter, NameAndKind) {
    struct Case {
        const char* what;
        std::string name;
        std::string kind;
        std::string text;
        std::string kindFilter;
        bool kept;
    };
    const Case cases[] = {
        {"no text keeps every row", "com.x.y", "", "", "", true},
        {"another case", "com.gone.Gamma Space", "", "GAMMA", "", true},
        {"a single space is text", "com.gone.Gamma Space", "", " ", "", true},
        {"a single space is text", "com.gone.beta", "", " ", "", false},
        {"anywhere in the name", "com.gone.beta", "", "NE.BE", "", true},
        {"not in the name", "com.gone.beta", "", "Library", "", false},
        {"composed name, decomposed text", "Caf" + composedE, "", "CAF" + decomposedE, "", true},
        {"decomposed name, composed text", "CAF" + decomposedE, "", "caf" + composedE, "", true},
        {"decomposed name, decomposed upper-case text", "caf" + decomposedE, "", "CAFE\xCC\x81", "", true},
        {"an accent is part of its letter", "Caf" + composedE, "", "cafe", "", false},
        {"case folding beyond ASCII", "Stra\xC3\x9F" "e", "", "STRASSE", "", true},
        {"a name that is not UTF-8 still ignores ASCII case", "Bad\xFFName", "", "BAD", "", true},
        {"a name that is not UTF-8 matches its own bytes", "Bad\xFFName", "", "d\xFFn", "", true},
        {"the kind asked for", "org.gimp.GIMP", "Flatpak", "", "Flatpak", true},
        {"another kind", "gimp", "Snap", "", "Flatpak", false},
        {"no kind", "gimp", "", "", "Flatpak", false},
        {"kind and text both hold", "org.gimp.GIMP", "Flatpak", "gimp", "Flatpak", true},
        {"kind holds, text does not", "org.gimp.GIMP", "Flatpak", "inkscape", "Flatpak", false},
        {"kinds compare exactly", "org.gimp.GIMP", "Flatpak", "", "flatpak", false},
    };
    for (const auto& c : cases) {
        const RowKeys row(c.name, 1, c.kind);
        const RowFilter filter(c.text, c.kindFilter);
        EXPECT_EQ(filter.matches(row), c.kept) << c.what;
        // Asked again (the folded name is kept): the same answer.
        EXPECT_EQ(filter.matches(row), c.kept) << c.what;
    }
    EXPECT_TRUE(RowFilter().keepsAll());
    EXPECT_TRUE(RowFilter("", "").keepsAll());
    EXPECT_FALSE(RowFilter(" ", "").keepsAll());
    EXPECT_FALSE(RowFilter("", "Snap").keepsAll());
}

TEST(RowOrder, BothOrdersWithTheirTies) {
    // In delivery order. Two rows share a size with others, two a name (one written
    // decomposed), two both.
    const std::vector<RowKeys> rows = {
        {"beta", 100},                    // 0
        {"alpha", 300},                   // 1
        {"Alpha", 300},                   // 2
        {"E" + std::string("\xCC\x81") + "mile", 50},  // 3: "Émile", decomposed
        {"\xC3\x89mile", 50},             // 4: "Émile", composed
        {"zeta", 300},                    // 5
        {"alpha", 20},                    // 6
        {"", 0},                          // 7: no name at all
    };
    struct Case {
        SortBy order;
        std::vector<std::size_t> expected;
    };
    const Case cases[] = {
        // Largest first; one size in name order; one name and size in delivery order.
        {SortBy::size, {2, 1, 5, 0, 3, 4, 6, 7}},
        // Code points of the composed names: capitals first, "É" after every ASCII
        // letter, the empty name first; one name largest first.
        {SortBy::name, {7, 2, 1, 6, 0, 5, 3, 4}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(arrange(pointers(rows), RowFilter(), c.order), c.expected) << relikto::rawValue(c.order);
        // Sorting again changes nothing: the answer never depends on an earlier one.
        EXPECT_EQ(arrange(pointers(rows), RowFilter(), c.order), c.expected) << relikto::rawValue(c.order);
    }
}

TEST(RowOrder, TheOrderAFileSystemListsInDoesNotShow) {
    // The same rows listed the other way round (another file system's order): the same
    // list, as no two rows share both name and size.
    const std::vector<RowKeys> delivered = {{"b", 5}, {"a", 5}, {"c", 9}, {"a", 7}};
    std::vector<RowKeys> reversed(delivered.rbegin(), delivered.rend());
    auto names = [](const std::vector<RowKeys>& rows, SortBy order) {
        std::vector<std::string> out;
        for (std::size_t i : arrange(pointers(rows), RowFilter(), order))
            out.push_back(rows[i].name() + ":" + std::to_string(rows[i].size()));
        return out;
    };
    for (SortBy order : relikto::allSortBy) EXPECT_EQ(names(delivered, order), names(reversed, order));
    EXPECT_EQ(names(delivered, SortBy::size), (std::vector<std::string>{"c:9", "a:7", "a:5", "b:5"}));
}

// One index serves every keystroke and every change of order, in any sequence: what
// it shows is always the full list in the chosen order with the other rows left out.
TEST(RowOrder, AFilterKeepsTheChosenOrder) {
    std::vector<RowKeys> rows;
    for (int i = 0; i < 200; ++i)
        rows.emplace_back((i % 3 ? "com.vendor" : "org.Other") + std::to_string(i % 17) + ".App" + std::to_string(i),
                          static_cast<std::uint64_t>((i * 7919) % 13), i % 5 ? "" : "Snap");
    rows.emplace_back("Caf" + composedE, 4);
    const auto all = pointers(rows);
    const RowIndex index(all);
    const std::vector<std::pair<std::string, std::string>> filters = {
        {"vendor1", ""}, {"APP1", ""}, {"other", "Snap"}, {"", "Snap"}, {"caf" + decomposedE, ""}, {"zz", ""}, {"", ""}};
    for (int round = 0; round < 2; ++round)
        for (SortBy order : {SortBy::name, SortBy::size, SortBy::name}) {
            const std::vector<std::size_t> full = arrange(all, RowFilter(), order);
            ASSERT_EQ(full.size(), rows.size());
            for (const auto& [text, kind] : filters) {
                const RowFilter filter(text, kind);
                std::vector<std::size_t> expected;
                std::copy_if(full.begin(), full.end(), std::back_inserter(expected),
                             [&](std::size_t i) { return filter.matches(rows[i]); });
                EXPECT_EQ(index.arrange(filter, order), expected) << text << " " << kind;
                EXPECT_EQ(arrange(all, filter, order), expected) << text << " " << kind;
            }
        }
    // Null entries are never shown.
    EXPECT_EQ(arrange({nullptr, &rows[0], nullptr}, RowFilter(), SortBy::size), (std::vector<std::size_t>{1}));
    EXPECT_TRUE(RowIndex().arrange(RowFilter(), SortBy::name).empty());
}
