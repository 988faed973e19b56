/*
 * Tests the cleaner's result model: severity raw values, how a CleanerItem measures, counts, rates
 * and labels a finding, and how a CleanerResult adds, totals, removes and sorts its items. Items
 * are built over files that a MacVolume fixture writes with known contents, so every expected size
 * is a byte count you can add up by hand. A result holds shared pointers to its items. Sorting
 * reorders those pointers and also reorders each item's details, so a test that needs one item
 * after a sort keeps its pointer rather than its index. Sizes are fixed when an item is created,
 * so rewriting a file afterwards does not change them.
 */
#include <gtest/gtest.h>

#include "purgora/engine/CleanerResult.h"
#include "support/MacVolume.h"

using namespace purgora;
using fundora::Url;
using testsupport::MacVolume;

namespace {
// Builds a result named "R" with every optional field empty except the severity. An empty result
// made with medium reports medium, while one made with no severity reports low.
std::shared_ptr<CleanerResult> makeResult(std::optional<CleanerSeverity> severity = std::nullopt) {
    return std::make_shared<CleanerResult>("R", std::nullopt, std::nullopt, std::nullopt, severity);
}
// Collects item names in their current order, so sort tests can compare whole orderings at once.
std::vector<std::string> names(const CleanerResult& r) {
    std::vector<std::string> out;
    for (const auto& i : r.items) out.push_back(i->name());
    return out;
}
}  // namespace

TEST(CleanerSeverity, RawValues) {
    // Raw 3 maps to critical, while 4 and -1 fall outside the range and give no value. Raw values
    // rise with severity.
    EXPECT_EQ(severityFromRaw(3), CleanerSeverity::critical);
    EXPECT_FALSE(severityFromRaw(4).has_value());
    EXPECT_FALSE(severityFromRaw(-1).has_value());
    EXPECT_LT(rawValue(CleanerSeverity::low), rawValue(CleanerSeverity::medium));
}

TEST(CleanerItem, SizesOfSingleAndGroupedFindings) {
    MacVolume v;
    v.file("/a/one", std::string(100, 'x'));
    v.file("/a/two", std::string(20, 'x'));
    v.file("/b", std::string(7, 'x'));

    // A single item over the folder /a takes its name from the last path component and its size
    // from the files below it: 100 + 20 = 120 bytes.
    CleanerItem single(Url(v.host("/a")));
    EXPECT_EQ(single.name(), "a");
    EXPECT_EQ(single.size(), 120u);
    EXPECT_EQ(single.selectedSize(), 0u);
    // toggleSelection returns the new state, true here. selectedSize then reports the full 120
    // bytes.
    EXPECT_TRUE(single.toggleSelection());
    EXPECT_EQ(single.selectedSize(), 120u);
    EXPECT_EQ(single.detail(), "120 B");

    // A group made of URLs has no url of its own; its size is the sum of its suburls: 120 + 7 =
    // 127.
    auto group = std::make_shared<CleanerItem>("group", std::vector<Url>{Url(v.host("/a")), Url(v.host("/b"))},
                                               std::nullopt, std::nullopt);
    EXPECT_EQ(group->url, nullptr);
    EXPECT_EQ(group->size(), 127u);
    group->selected = true;
    // The result still counts the 127 bytes of a selected group's suburls, while selectedCount
    // counts items, so the group counts as 1.
    EXPECT_EQ(group->selectedSize(), 0u);  // no url of its own
    auto result = makeResult();
    result->add(group);
    EXPECT_EQ(result->selectedSize(), 127u);  // but the result counts its suburls
    EXPECT_EQ(result->selectedCount(), 1);

    // Sizes are measured once, when the entry is added.
    v.file("/b", std::string(1000, 'x'));
    // /b now holds 1000 bytes, but the group still reports the 127 measured when it was built.
    EXPECT_EQ(group->size(), 127u);
    // A path that does not exist measures 0 rather than failing.
    EXPECT_EQ(CleanerItem(Url(v.host("/missing"))).size(), 0u);
}

TEST(CleanerItem, CountsAndSeverities) {
    // With no details, an item counts 1 and rates low.
    CleanerItem item("i", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_EQ(item.count(), 1);
    EXPECT_EQ(item.severity(), CleanerSeverity::low);

    item.details.push_back(std::make_shared<CleanerDetail>("none", std::nullopt, CleanerSeverity::medium));
    item.details.push_back(std::make_shared<CleanerDetail>("zero", std::int64_t{0}, CleanerSeverity::high));
    item.details.push_back(std::make_shared<CleanerDetail>("five", std::int64_t{5}, CleanerSeverity::high));
    EXPECT_EQ(item.count(), 6);  // nil counts 1, zero counts 0
    // Without a custom value, an item's severity is the highest among its details: medium, high,
    // high gives high.
    EXPECT_EQ(item.severity(), CleanerSeverity::high);
    // A custom severity wins even when it is lower than what the details would give.
    item.customSeverity = CleanerSeverity::low;
    EXPECT_EQ(item.severity(), CleanerSeverity::low);

    auto result = makeResult();
    EXPECT_EQ(result->severity(), CleanerSeverity::low);
    // The result gets a copy of the item, which counts 6, plus a detail-less critical item that
    // counts 1: 7 in all. The result's severity is the highest among its items, critical.
    result->add(std::make_shared<CleanerItem>(item));
    auto critical = std::make_shared<CleanerItem>("c", CleanerSeverity::critical, std::nullopt, std::nullopt);
    result->add(critical);
    EXPECT_EQ(result->severity(), CleanerSeverity::critical);
    EXPECT_EQ(result->count(), 7);
    EXPECT_EQ(result->detail(), "");
    EXPECT_EQ(makeResult(CleanerSeverity::medium)->severity(), CleanerSeverity::medium);
}

TEST(CleanerItem, IconsAndDeletability) {
    MacVolume v;
    v.file("/Applications/Tool.app/Contents/Info.plist", "<plist/>");
    v.folder("/stuff/folder");

    CleanerItem app(Url(v.host("/Applications/Tool.app")));
    EXPECT_FALSE(app.isDeletable());  // applications are never offered for deletion
    // A folder whose name merely ends in ".app" (an identifier) is an ordinary one.
    v.folder("/stuff/im.riot.app/Data");
    EXPECT_TRUE(CleanerItem(Url(v.host("/stuff/im.riot.app"))).isDeletable());
    CleanerItem folder(Url(v.host("/stuff/folder")));
    EXPECT_TRUE(folder.isDeletable());
    // An item with neither a url nor an icon is not deletable and has nothing to display.
    CleanerItem none("n", std::nullopt, std::nullopt, std::nullopt);
    EXPECT_FALSE(none.isDeletable());
    EXPECT_FALSE(none.displayIcon().has_value());

    // Icon precedence as shown: the workspace icon for the path by default, alternateIcon over
    // that, and setIcon over both.
    EXPECT_EQ(folder.displayIcon(), Image::workspaceIcon(v.host("/stuff/folder")));
    folder.alternateIcon = Image::named("alt");
    EXPECT_EQ(folder.displayIcon(), Image::named("alt"));
    folder.setIcon(Image::symbol("main"));
    EXPECT_EQ(folder.displayIcon(), Image::symbol("main"));

    auto result = makeResult();
    // A result with only a url-less item and an application has nothing deletable. One ordinary
    // folder is enough to flip hasDeletableItems to true.
    result->add(std::make_shared<CleanerItem>(none));
    result->add(Url(v.host("/Applications/Tool.app")));
    EXPECT_FALSE(result->hasDeletableItems());
    result->add(Url(v.host("/stuff/folder")));
    EXPECT_TRUE(result->hasDeletableItems());
}

TEST(CleanerResult, ConditionalAddsAndRemoval) {
    MacVolume v;
    v.file("/x", "1");
    v.file("/s1", "22");
    auto result = makeResult();
    // An add with a name and an icon is skipped when the path is missing, so the result stays
    // empty.
    result->add(Url(v.host("/missing")), Image::named("i"), std::string("never"));
    EXPECT_TRUE(result->isEmpty());
    // On a present path, the given name replaces the file name and the icon is stored as
    // alternateIcon.
    result->add(Url(v.host("/x")), Image::named("i"), std::string("renamed"));
    // Suburls that do not exist (/gone) are dropped at add time and /s1 is kept. totalSize is then
    // 1 for the first item plus 1 + 2 for /x with /s1.
    result->add(Url(v.host("/x")), std::nullopt, {Url(v.host("/s1")), Url(v.host("/gone"))});
    ASSERT_EQ(result->items.size(), 2u);
    EXPECT_EQ(result->items[0]->name(), "renamed");
    EXPECT_EQ(result->items[0]->alternateIcon, Image::named("i"));
    EXPECT_EQ(result->items[1]->name(), "x");
    EXPECT_EQ(result->items[1]->suburls.size(), 1u);
    EXPECT_EQ(result->totalSize(), 1u + 3u);

    // Indexes past the end (2 and 99, with two items) are ignored rather than failing.
    result->removeItem(2);
    result->removeItem(99);
    EXPECT_EQ(result->items.size(), 2u);
    result->removeItem(0);
    EXPECT_EQ(names(*result), std::vector<std::string>{"x"});
    result->removeAllItems();
    EXPECT_TRUE(result->isEmpty());
}

TEST(CleanerResult, StableSortsByNameSizeAndCount) {
    MacVolume v;
    auto result = makeResult();
    // Three sizes are used so that the size sort has ties (10 and 20) whose relative order shows
    // the sort is stable.
    const std::pair<std::string, std::size_t> files[] = {
        {"alpha", 30}, {"Zoom", 10}, {"cafe\xcc\x81", 20}, {"caf\xc3\xa9", 20}, {"beta", 10}};
    for (auto& [name, size] : files) result->add(Url(v.file("/" + name, std::string(size, 'x'))));

    result->sortItemsByName(true);
    // "Zoom" sorts before "alpha", so capitals come first. The two "caf" names compare equal, so
    // they keep insertion order.
    EXPECT_EQ(names(*result), (std::vector<std::string>{"Zoom", "alpha", "beta", "cafe\xcc\x81", "caf\xc3\xa9"}));
    result->sortItemsByName(false);
    // Descending puts the two tied "caf" names first, and stability keeps the first-inserted one
    // ahead.
    EXPECT_EQ(names(*result)[0], "cafe\xcc\x81");  // equal names keep their order

    result->sortItemsBySize(true);
    // Traced from the descending name order: the 10-byte ties keep beta before Zoom, the 20-byte
    // ties keep their order, and alpha (30) is last.
    EXPECT_EQ(names(*result), (std::vector<std::string>{"beta", "Zoom", "cafe\xcc\x81", "caf\xc3\xa9", "alpha"}));

    auto item = result->items[0];  // a shared reference, not the slot
    // Gives the first item (beta) detail counts of 9 and 2, so its count becomes 11 while every
    // other item counts 1.
    item->details = {std::make_shared<CleanerDetail>("many", std::int64_t{9}, CleanerSeverity::low),
                     std::make_shared<CleanerDetail>("few", std::int64_t{2}, CleanerSeverity::low)};
    result->sortItemsBySize(false);
    EXPECT_EQ(names(*result)[0], "alpha");
    // The item is located by pointer because the sort has moved it to a different slot.
    auto withDetails = std::find(result->items.begin(), result->items.end(), item);
    EXPECT_EQ((*withDetails)->details[0]->name(), "few");  // details by count, smallest first

    // A descending count sort puts the item counting 11 first and orders its details largest
    // first; the ascending sort reverses both.
    result->sortItemsByCount(false);
    EXPECT_EQ(result->items[0], item);  // count 11 beats 1
    EXPECT_EQ(item->details[0]->name(), "many");
    result->sortItemsByCount(true);
    EXPECT_EQ(result->items.back(), item);
    EXPECT_EQ(item->details[0]->name(), "few");
}

TEST(CleanerItem, LastChangedAsPeopleSayIt) {
    const std::int64_t now = 1'780'000'000, minute = 60, hour = 3600, day = 86400;
    // Each case is seconds before or after the fixed now. 0 means unknown and gives empty text.
    // Under a minute reads "just now". From 60 days the text switches to months (60 days gives 2,
    // 430 days gives 14), and 800 days reads as 2 years.
    const std::pair<std::int64_t, std::string> cases[] = {
        {0, ""},  // unknown
        {now - 30, "last changed just now"},
        {now - minute, "last changed 1 minute ago"},
        {now - 59 * minute, "last changed 59 minutes ago"},
        {now - 2 * hour, "last changed 2 hours ago"},
        {now - day, "last changed 1 day ago"},
        {now - 59 * day, "last changed 59 days ago"},
        {now - 60 * day, "last changed 2 months ago"},
        {now - 430 * day, "last changed 14 months ago"},
        {now - 800 * day, "last changed 2 years ago"},
        {now + 5, "last changed at a time in the future"},
    };
    for (const auto& [modified, text] : cases) {
        // A fresh item per case. lastChangedText takes now as an argument, so the expected text
        // does not depend on the real clock.
        purgora::CleanerItem item(fundora::Url("/x", true));
        item.lastModified = modified;
        EXPECT_EQ(item.lastChangedText(now), text) << modified;
    }
}
