/*
 * Tests three pieces the finders use to leave things out. It checks the mapping between user cache
 * identifiers and their raw names, the blacklist's rule that a name is excluded when it begins
 * with a listed item, and how many entries an array under a key in a property list file has. Each
 * test builds its inputs in memory or in a temporary folder, so no real system file is read.
 */
#include <gtest/gtest.h>

#include "fundora/plist/PropertyList.h"
#include "purgora/finders/DiskCleanerBlacklist.h"
#include "purgora/finders/PropertyListReader.h"
#include "purgora/finders/UserCacheIdentifier.h"
#include "support/MacVolume.h"

using namespace purgora;
using fundora::Url;
using fundora::platform::PlistValue;
namespace plist = fundora::platform::PropertyList;

// Every identifier must map to its raw name and back to itself, and the raw names must come out in
// the order of allUserCacheIdentifiers.
TEST(UserCacheIdentifier, RawValuesInListingOrderAndBack) {
    std::vector<std::string> raw;
    for (auto id : allUserCacheIdentifiers) {
        raw.emplace_back(rawValue(id));
        EXPECT_EQ(userCacheIdentifier(rawValue(id)), id);
    }
    EXPECT_EQ(raw, (std::vector<std::string>{"com.apple.Music", "com.apple.Maps", "com.apple.Safari",
                                             "com.spotify.client", "com.spotify.installer", "com.apple.TV",
                                             "Thunderbird", "Messenger"}));
    // Lookup is exact: a change of case, extra trailing text or an empty string gives no
    // identifier.
    EXPECT_FALSE(userCacheIdentifier("com.apple.music").has_value());
    EXPECT_FALSE(userCacheIdentifier("com.apple.Safari.x").has_value());
    EXPECT_FALSE(userCacheIdentifier("").has_value());
}

TEST(DiskCleanerBlacklist, PrefixRule) {
    // Four items are given, with "Thunderbird" twice, so three remain.
    DiskCleanerBlacklist list({"com.apple.Music", "Thunderbird", "com.spotify.client", "Thunderbird"});
    EXPECT_EQ(list.items().size(), 3u);  // duplicates collapse
    struct Case {
        const char* name;
        bool excluded;
    } cases[] = {
        {"com.apple.Music", true},
        {"com.apple.music", false},          // case-sensitive
        {"com.apple.MusicWidget", true},     // further letters
        {"com.apple.Music.Widget", true},
        {"com.spotify.client.helper", true},  // one more dot-separated part
        {"ThunderbirdBeta", true},
        {"thunderbird", false},
        {"com.apple.Mus", false},            // shorter than the item
        {"x.com.apple.Music", false},        // prefix only, not anywhere
        {"", false},
    };
    // A name is excluded when it begins with an item. For example, "com.apple.MusicWidget" begins
    // with "com.apple.Music", but "x.com.apple.Music" and "com.apple.Mus" do not.
    for (const auto& c : cases) EXPECT_EQ(list.isBlacklisted(c.name), c.excluded) << c.name;

    // Canonically equivalent spellings are the same name.
    DiskCleanerBlacklist accented({"caf\xc3\xa9"});                    // NFC é
    // The item is written composed and the name decomposed, so the expectation holds only if the
    // prefix check treats the two spellings as equal.
    EXPECT_TRUE(accented.isBlacklisted("cafe\xcc\x81" "Cache"));       // e + combining acute
    // An empty list excludes every name, including the empty one, from nothing.
    EXPECT_FALSE(DiskCleanerBlacklist({}).isBlacklisted("anything"));
    EXPECT_FALSE(DiskCleanerBlacklist({}).isBlacklisted(""));
}

// One dictionary is written as XML and as binary, and every lookup must give the same count in
// both formats.
TEST(PropertyListReader, CountsOneArrayInXmlAndBinary) {
    testsupport::TempDir dir;
    PlistValue::Array three{PlistValue(PlistValue::Dict{{"a", PlistValue(1)}}),
                            PlistValue(PlistValue::Dict{{"b", PlistValue(2)}}),
                            PlistValue(PlistValue::Dict{{"c", PlistValue(3)}})};
    PlistValue top(PlistValue::Dict{{"List", PlistValue(three)},
                                    {"Text", PlistValue("not an array")},
                                    {"Empty", PlistValue(PlistValue::Array{})}});
    for (auto format : {plist::Format::xml, plist::Format::binary}) {
        const std::string path = dir.path() + (format == plist::Format::xml ? "/x.plist" : "/b.plist");
        testsupport::writeFile(path, plist::serialize(top, format));
        EXPECT_EQ(PropertyListReader::arrayCount(Url(path), "List"), 3);
        // A key whose value is not an array counts as zero rather than failing.
        EXPECT_EQ(PropertyListReader::arrayCount(Url(path), "Text"), 0);
        EXPECT_EQ(PropertyListReader::arrayCount(Url(path), "Empty"), 0);
        EXPECT_EQ(PropertyListReader::arrayCount(Url(path), "Missing"), 0);
        EXPECT_EQ(PropertyListReader::arrayCount(Url(path), "list"), 0);  // keys are case-sensitive
    }
    const std::string arrayTop = dir.path() + "/array.plist";
    testsupport::writeFile(arrayTop, plist::serialize(PlistValue(three), plist::Format::binary));
    // When the top level is an array rather than a dictionary, no key can be found, so the count
    // is 0.
    EXPECT_EQ(PropertyListReader::arrayCount(Url(arrayTop), "List"), 0);
    const std::string emptyDict = dir.path() + "/empty.plist";
    testsupport::writeFile(emptyDict, plist::serialize(PlistValue(PlistValue::Dict{}), plist::Format::xml));
    EXPECT_EQ(PropertyListReader::arrayCount(Url(emptyDict), "List"), 0);
    const std::string broken = dir.path() + "/broken.plist";
    // Only the first 20 bytes of a binary list are kept; the unreadable file must give 0 and not
    // an error.
    testsupport::writeFile(broken, plist::serialize(top, plist::Format::binary).substr(0, 20));
    EXPECT_EQ(PropertyListReader::arrayCount(Url(broken), "List"), 0);
    EXPECT_EQ(PropertyListReader::arrayCount(Url(dir.path() + "/missing.plist"), "List"), 0);
    // A folder given as the path is also read as zero entries.
    EXPECT_EQ(PropertyListReader::arrayCount(Url(dir.path()), "List"), 0);  // a folder
}
