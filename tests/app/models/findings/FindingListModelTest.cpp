// The sections of a search as one list: ticks (a category's three states), folding,
// and the selection counted with each path once.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "app/models/findings/FindingListModel.h"

using relikto::Finding;
using relikto::FindingEntry;
using relikto::FindingListModel;
using relikto::FindingSection;

namespace {

Finding finding(const char* name, std::vector<FindingEntry> entries) {
    Finding f;
    f.item = std::make_shared<purgora::CleanerItem>(name, std::nullopt, std::nullopt, std::nullopt);
    f.name = QString::fromLatin1(name);
    for (const auto& e : entries) f.size += e.size;
    f.entries = std::move(entries);
    return f;
}

FindingSection section(const char* name, std::vector<Finding> findings) {
    FindingSection s;
    s.name = QString::fromLatin1(name);
    for (const auto& f : findings) s.total += f.size;
    s.findings = std::move(findings);
    return s;
}

// Two categories that overlap as User Caches and a browser's cache do: the second lists
// a folder that holds what the first lists.
std::vector<FindingSection> overlapping() {
    return {section("Browser", {finding("Cache", {{"/v/Caches/B/Cache", 100}}),
                                finding("Code", {{"/v/Caches/B/Code", 50}})}),
            section("User Caches", {finding("B", {{"/v/Caches/B", 400}}),
                                    finding("group", {{"/v/Caches/x", 7}, {"/v/Caches/y", 8}})})};
}

int row(const FindingListModel& m, int section, int finding = -1) { return m.rowOf(section, finding); }

}  // namespace

TEST(UniqueSize, CountsEachPathOnce) {
    struct Case {
        const char* what;
        std::vector<FindingEntry> entries;
        std::uint64_t expected;
    };
    const Case cases[] = {
        {"nothing", {}, 0},
        {"separate entries add up", {{"/a/x", 1}, {"/a/y", 2}}, 3},
        {"the same path twice counts once", {{"/a/x", 5}, {"/a/x", 5}}, 5},
        {"an entry inside a listed folder adds nothing", {{"/a/x/f", 3}, {"/a/x", 10}}, 10},
        {"deep inside, listed first", {{"/a/x/y/z", 3}, {"/b", 1}, {"/a", 10}}, 11},
        {"a sibling sharing a prefix is not inside", {{"/a/x", 10}, {"/a/x y", 4}, {"/a/xy/f", 2}}, 16},
    };
    for (const auto& c : cases) EXPECT_EQ(relikto::uniqueSize(c.entries), c.expected) << c.what;
}

TEST(FindingListModel, CategoryTickHasThreeStatesAndSetsTheItems) {
    FindingListModel m;
    m.setSections(overlapping());
    ASSERT_EQ(m.count(), 6);  // two headers, four findings
    const auto& items = m.sections()[0].findings;
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);

    m.toggle(row(m, 0, 1));  // one finding
    EXPECT_EQ(m.checkState(0), Qt::PartiallyChecked);
    EXPECT_EQ(m.data(m.index(row(m, 0)), FindingListModel::CheckStateRole).toInt(), Qt::PartiallyChecked);
    EXPECT_FALSE(items[0].item->selected);
    EXPECT_TRUE(items[1].item->selected);
    EXPECT_FALSE(changed.isEmpty());  // the header's state is announced with the finding's

    m.toggle(row(m, 0));  // partial -> all
    EXPECT_EQ(m.checkState(0), Qt::Checked);
    EXPECT_TRUE(items[0].item->selected && items[1].item->selected);
    m.toggle(row(m, 0));  // all -> none
    EXPECT_EQ(m.checkState(0), Qt::Unchecked);
    EXPECT_FALSE(items[0].item->selected || items[1].item->selected);
    EXPECT_EQ(m.checkState(1), Qt::Unchecked);  // the other category untouched

    m.toggle(-1);
    m.toggle(m.count());
    EXPECT_EQ(m.selectedCount(), 0);
}

TEST(FindingListModel, SelectionAndTotalCountEachPathOnce) {
    FindingListModel m;
    m.setSections(overlapping());
    EXPECT_EQ(m.totalSize(), 400u + 15u);  // the browser's folders are inside B
    m.toggle(row(m, 0));                   // the browser: 150
    EXPECT_EQ(m.selectedCount(), 2);
    EXPECT_EQ(m.selectedSize(), 150u);
    m.toggle(row(m, 1, 0));  // B holds both
    EXPECT_EQ(m.selectedCount(), 3);
    EXPECT_EQ(m.selectedSize(), 400u);
    m.toggle(row(m, 1, 1));  // a group: both its paths
    EXPECT_EQ(m.selectedSize(), 415u);
    m.setAllSelected(false);
    EXPECT_EQ(m.selectedCount(), 0);
    for (const auto& s : m.sections())
        for (const auto& f : s.findings) EXPECT_FALSE(f.item->selected);
}

TEST(FindingListModel, FoldingHidesAndShowsTheFindingsKeepingTicks) {
    FindingListModel m;
    m.setSections(overlapping());
    m.toggle(row(m, 1, 1));
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);

    m.toggleExpanded(row(m, 0));
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(m.count(), 4);
    EXPECT_EQ(row(m, 0, 0), -1);
    EXPECT_FALSE(m.data(m.index(0), FindingListModel::ExpandedRole).toBool());
    // Rows below keep their meaning.
    EXPECT_EQ(m.data(m.index(row(m, 1, 1)), FindingListModel::NameRole).toString(), "group");
    EXPECT_TRUE(m.data(m.index(row(m, 1, 1)), FindingListModel::IsSelectedRole).toBool());
    m.toggleExpanded(row(m, 1, 1));  // a finding row: nothing
    EXPECT_EQ(m.count(), 4);

    m.toggleExpanded(row(m, 0));
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(m.count(), 6);
    EXPECT_EQ(m.data(m.index(row(m, 0, 1)), FindingListModel::NameRole).toString(), "Code");
}
