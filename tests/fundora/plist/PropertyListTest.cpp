/*
 * Tests the property list parser on every form a Mac writes: XML and binary from serialize, each
 * form testsupport produces, old-style text, and UTF-16. Well-formed input must give back the same
 * strings, arrays and dictionaries, with lookups typed by value. Malformed, truncated, over-deep
 * or over-large input must give nothing rather than a partial value. Shared binary objects that
 * fan out exponentially, and arrays that contain themselves, are refused.
 */
#include <gtest/gtest.h>

#include "fundora/plist/PropertyList.h"
#include "support/MacVolume.h"

namespace plist = fundora::platform::PropertyList;
using fundora::platform::PlistValue;

TEST(PropertyList, XmlAndBinaryRoundTrip) {
    PlistValue::Dict dict{{"CFBundleIdentifier", PlistValue("com.example.App")},
                          {"Count", PlistValue(42)},
                          {"Flag", PlistValue(true)},
                          {"List", PlistValue(PlistValue::Array{PlistValue("a"), PlistValue("b")})},
                          {"Name", PlistValue("caf\xc3\xa9")}};
    for (auto format : {plist::Format::xml, plist::Format::binary}) {
        std::string bytes = plist::serialize(PlistValue(dict), format);
        // parse tells XML from binary by the bytes alone, so one call serves both forms.
        auto back = plist::parse(bytes.data(), bytes.size());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->string("CFBundleIdentifier"), "com.example.App");
        EXPECT_EQ(back->string("Name"), "caf\xc3\xa9");
        // Count holds an integer, and string() gives nothing for a value that is not a string.
        EXPECT_FALSE(back->string("Count").has_value());  // not a string
        ASSERT_NE(back->find("List"), nullptr);
        EXPECT_EQ(back->find("List")->array()->size(), 2u);
    }
}

TEST(PropertyList, HostileInputGivesNothing) {
    std::string valid = plist::serialize(PlistValue(PlistValue::Dict{{"k", PlistValue("v")}}), plist::Format::xml);
    std::string binary =
        plist::serialize(PlistValue(PlistValue::Dict{{"k", PlistValue("v")}}), plist::Format::binary);
    // The opening arrays are never closed and nest 100000 deep; parse must give nothing without
    // exhausting the stack.
    std::string bomb = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 100000; ++i) bomb += "<array>";
    // Empty, zero bytes, plain text, half an XML list, a binary list missing its trailer's last
    // five bytes, and a binary header followed by 0xff filler.
    const std::string cases[] = {
        "",
        std::string("\0\0\0\0", 4),
        "garbage that is not a property list",
        valid.substr(0, valid.size() / 2),
        binary.substr(0, binary.size() - 5),
        "bplist00" + std::string(40, '\xff'),
        bomb,
    };
    for (const auto& c : cases) EXPECT_FALSE(plist::parse(c.data(), c.size()).has_value()) << c.substr(0, 40);

    testsupport::TempDir dir;
    EXPECT_FALSE(plist::readFile(dir.path()).has_value());  // a folder
    EXPECT_FALSE(plist::readFile(dir.path() + "/missing").has_value());
    // A file one byte over kMaxBytes is refused even though it holds only spaces.
    testsupport::writeFile(dir.path() + "/huge", std::string(plist::kMaxBytes + 1, ' '));
    EXPECT_FALSE(plist::readFile(dir.path() + "/huge").has_value());
}

TEST(PropertyList, CraftedBinaryFilesAreReadWithoutAborting) {
    // Found by the fuzzer: libplist's binary reader aborts the process on this file.
    static const char bytes[] =
        "\x62\x70\x6c\x69\x73\x74\x30\x30\xd6\x05\x02\x03\x04\x05\x06\x07\x0d\x0e\x0f\x10\x11\x51\x41\x51"
        "\x42\x5f\x10\x10\x43\x46\x42\x75\x92\x9b\x93\x99\x49\x63\x6f\x6e\x46\x69\x6c\x65\x5f\x10\x12\x43"
        "\x46\x42\x75\x6e\x64\x6c\x65\x49\x64\x65\x6e\x12\x00\x00\x00\x65\x72\x51\x46\x51\x4e\xa3\x08\x09"
        "\x0a\x42\x00\x01\x51\x78\xd1\x0b\x0c\x51\x6b\x51\x76\x08\x57\x41\x70\x70\x49\x63\x6f\x6e\x5f\x10"
        "\x01\x00\x61\x50\x00\x05\x9b\x80\x6d\x70\x6c\x65\x2e\x41\x70\x70\x23\x3f\xf8\x00\x00\x00\x00\x00"
        "\x00\x10\x07\x08\x15\x17\x3a\x19\x2c\x41\x43\x45\x49\x4c\x4e\x51\x53\x55\x56\x5e\x70\x79\x00\x00"
        "\x00\x00\x00\x00\x01\x01\x00\x00\x00\x00\x00\x00\x00\x12\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"
        "\x00\x00\x00\x00\x00\x7b";
    // The terminating NUL of the literal is left out of the length; the top object must be a
    // dictionary.
    auto value = plist::parse(bytes, sizeof bytes - 1);
    ASSERT_TRUE(value.has_value());
    EXPECT_NE(value->dict(), nullptr);
}

namespace {
// A binary property list of `levels` arrays, each naming the next one twice.
std::string fanOutBomb(int levels) {
    // Lays out a binary list: header, then each array at an offset recorded for the offset table
    // that follows.
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (int i = 0; i < levels; ++i) {
        offsets.push_back(out.size());
        // 0xA2 starts a two-element array whose one-byte references both name object i+1.
        // Expansion doubles at each level, giving 2^levels leaves from levels + 1 stored objects.
        out += '\xA2';
        out += static_cast<char>(i + 1);
        out += static_cast<char>(i + 1);
    }
    offsets.push_back(out.size());
    out += '\x09';  // true
    const std::uint64_t table = out.size();
    // Two-byte big-endian offsets, matching the offset size of 2 in trailer[6].
    for (auto o : offsets) { out += static_cast<char>(o >> 8); out += static_cast<char>(o & 0xFF); }
    std::string trailer(32, '\0');
    trailer[6] = 2;
    trailer[7] = 1;
    // Only the object count's low byte is written, so levels is limited to 254; the top object
    // field stays 0.
    trailer[15] = static_cast<char>(offsets.size());
    trailer[30] = static_cast<char>(table >> 8);
    // For fanOutBomb(3), the arrays lie at 8, 11 and 14, true at 17, and the table at 18, which is
    // stored here.
    trailer[31] = static_cast<char>(table & 0xFF);
    return out + trailer;
}
}  // namespace

TEST(PropertyList, SharedObjectsThatFanOutAreRefused) {
    const std::string small = fanOutBomb(3);
    auto ok = plist::parse(small.data(), small.size());
    ASSERT_TRUE(ok.has_value());  // 2^3 leaves: fine
    // Each reference has a one-byte limit, so 100 levels still fit in a few hundred bytes while
    // expanding to 2^100 leaves.
    const std::string bomb = fanOutBomb(100);  // 2^100 leaves
    EXPECT_FALSE(plist::parse(bomb.data(), bomb.size()).has_value());

    // An array that contains itself.
    std::string cycle = "bplist00" + std::string("\xA1\x00", 2);
    // Offset size 1, reference size 1 and one object; the table offset is set below.
    const std::string trailer = std::string(6, '\0') + "\x01\x01" + std::string(7, '\0') + "\x01" +
                                std::string(16, '\0');
    // The array 0xA1 0x00 names object 0, which is itself.
    cycle += '\x08';                            // offset table: object 0 at 8
    std::string withTrailer = cycle + trailer;
    // 8 header bytes plus the array's 2 bytes put the table at 10.
    withTrailer[withTrailer.size() - 1] = 10;    // table offset
    EXPECT_FALSE(plist::parse(withTrailer.data(), withTrailer.size()).has_value());
}

// Each form that testsupport names must parse back to the same nested value.
TEST(PropertyList, EveryFormAMacReads) {
    // A non-ASCII identifier and one outside the Basic Multilingual Plane make every
    // conversion show; the nested array and dictionary make the structure show.
    const PlistValue value(PlistValue::Dict{
        {"CFBundleIdentifier", PlistValue("com.example.caf\xc3\xa9")},
        {"Emoji", PlistValue("\xf0\x9f\x98\x80 \"quoted\" back\\slash")},
        {"List", PlistValue(PlistValue::Array{PlistValue("a"), PlistValue(PlistValue::Dict{{"k", PlistValue("v")}})})}});
    // formName labels each failure with the form that produced the bytes.
    for (auto form : testsupport::allPlistForms()) {
        const std::string bytes = testsupport::plistBytes(value, form);
        auto back = plist::parse(bytes.data(), bytes.size());
        ASSERT_TRUE(back.has_value()) << testsupport::formName(form);
        EXPECT_EQ(back->string("CFBundleIdentifier"), "com.example.caf\xc3\xa9") << testsupport::formName(form);
        EXPECT_EQ(back->string("Emoji"), "\xf0\x9f\x98\x80 \"quoted\" back\\slash") << testsupport::formName(form);
        ASSERT_NE(back->find("List"), nullptr) << testsupport::formName(form);
        ASSERT_EQ(back->find("List")->array()->size(), 2u);
        // Element 1 is the nested dictionary, so this checks that structure survives as well as
        // strings.
        EXPECT_EQ((*back->find("List")->array())[1].string("k"), "v") << testsupport::formName(form);
    }
}

TEST(PropertyList, OldStyleTextAsMacsWriteIt) {
    // Old-style values parse as strings: "1" stays text, not an integer. "\101" is octal for A,
    // and an unknown escape such as \q keeps the letter. \U00e9 gives the two UTF-8 bytes of é,
    // and the surrogate pair \UD83D\UDE00 gives one four-byte character. Entries without braces
    // form a dictionary, and for a repeated key the later value wins.
    const std::pair<std::string, PlistValue> cases[] = {
        {"{ CFBundleIdentifier = com.example.App; }", PlistValue(PlistValue::Dict{{"CFBundleIdentifier", "com.example.App"}})},
        // Comments anywhere, single quotes, no ";" after the last entry, bare strings with every allowed sign.
        {"/* c */ { // line\n 'a b' = x_$+/:.-9 /* c */ ; c = (1, \"2\", ) }",
         PlistValue(PlistValue::Dict{{"a b", "x_$+/:.-9"}, {"c", PlistValue(PlistValue::Array{"1", "2"})}})},
        {"{ d = <0fBd 10>; e = <>; }",
         PlistValue(PlistValue::Dict{{"d", PlistValue(PlistValue::Data{0x0f, 0xbd, 0x10})}, {"e", PlistValue(PlistValue::Data{})}})},
        {R"({ s = "\U00e9\u00E9\n\t\101\\\"\'\q"; })", PlistValue(PlistValue::Dict{{"s", "\xc3\xa9\xc3\xa9\n\tA\\\"'q"}})},
        {R"({ s = "\UD83D\UDE00"; })", PlistValue(PlistValue::Dict{{"s", "\xf0\x9f\x98\x80"}})},
        {"a = b; \"c\" = (d);", PlistValue(PlistValue::Dict{{"a", "b"}, {"c", PlistValue(PlistValue::Array{"d"})}})},
        {"{ k = 1; k = 2; }", PlistValue(PlistValue::Dict{{"k", "2"}})},
        {"(a, (b, {}))", PlistValue(PlistValue::Array{"a", PlistValue(PlistValue::Array{"b", PlistValue(PlistValue::Dict{})})})},
    };
    for (const auto& [text, expected] : cases) {
        auto back = plist::parse(text.data(), text.size());
        ASSERT_TRUE(back.has_value()) << text;
        // Comparison is of the whole value, so extra or missing entries fail too.
        EXPECT_TRUE(*back == expected) << text;
    }
}

TEST(PropertyList, MalformedOldStyleAndUtf16GiveNothing) {
    // Nesting 1000 deep in arrays, or in dictionaries opened as values, must be refused, not
    // parsed recursively.
    std::string deep;
    for (int i = 0; i < 1000; ++i) deep += "(";
    std::string deepDicts;
    for (int i = 0; i < 1000; ++i) deepDicts += "{a=";
    // Each case breaks one rule of old-style or UTF-16 text; the comments give the rule, and every
    // case must give nothing.
    const std::string cases[] = {
        "{ a = b; ",                   // unclosed
        "{ a = \"b; }",                // unterminated string
        "{ a = b; /* }",               // unterminated comment
        "{ a b; }",                    // no "="
        "{ a = b c = d; }",            // no ";" between entries
        "{ (a) = b; }",                // a key that is not a string
        "{ a = <0fb>; }",              // odd number of digits
        "{ a = <0x>; }",               // not hex
        "(a b)",                       // no ","
        "{ a = b; } trailing",         // text after the value
        R"({ a = "\UDE00"; })",        // lone low surrogate
        R"({ a = "\UD83Dx"; })",       // high surrogate alone
        R"({ a = "\777"; })",          // octal escape beyond a byte
        "{ a = \"\xff\xfe\"; }",       // not UTF-8
        "{ a = caf\xc3\xa9; }",        // bare strings are ASCII
        "   ",
        deep,
        deepDicts,
        "\xFE\xFF\x00",                        // UTF-16 with an odd byte count
        std::string("\xFF\xFE\x00\xD8\x41\x00", 6),  // UTF-16 with an unpaired surrogate
    };
    // Only the first 40 characters are printed, so the deep cases stay readable when they fail.
    for (const auto& c : cases) EXPECT_FALSE(plist::parse(c.data(), c.size()).has_value()) << c.substr(0, 40);
}
