/*
 * Tests the property list reader and writer. Values written with serialize in XML or binary form
 * must parse back, and lookups by key must keep their types. Input that is empty, truncated,
 * corrupt or too deeply nested must parse to nothing, and so must files that are folders, missing
 * or larger than kMaxBytes. Binary lists whose shared objects would expand enormously, or that
 * contain themselves, must be refused instead of expanded.
 */
#include <gtest/gtest.h>

#include "fundora/platform/PropertyList.h"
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
        // Both the XML and the binary bytes go through the same parse, which tells the format
        // apart from the bytes alone.
        auto back = plist::parse(bytes.data(), bytes.size());
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->string("CFBundleIdentifier"), "com.example.App");
        EXPECT_EQ(back->string("Name"), "caf\xc3\xa9");
        EXPECT_FALSE(back->string("Count").has_value());  // not a string
        ASSERT_NE(back->find("List"), nullptr);
        EXPECT_EQ(back->find("List")->array()->size(), 2u);
    }
}

TEST(PropertyList, HostileInputGivesNothing) {
    std::string valid = plist::serialize(PlistValue(PlistValue::Dict{{"k", PlistValue("v")}}), plist::Format::xml);
    std::string binary =
        plist::serialize(PlistValue(PlistValue::Dict{{"k", PlistValue("v")}}), plist::Format::binary);
    // 100000 nested array openings with none closed; parse must give nothing rather than recurse
    // without limit.
    std::string bomb = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 100000; ++i) bomb += "<array>";
    // Each case is refused for a different reason: empty, zero bytes, plain text, an XML list cut
    // in half, a binary list missing its trailer's last five bytes, and a binary header followed
    // by 0xff filler.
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
    // One byte over kMaxBytes is refused, so the size limit is checked before the content.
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
    // The length leaves out the literal's terminating NUL; the top object must come back as a
    // dictionary.
    auto value = plist::parse(bytes, sizeof bytes - 1);
    ASSERT_TRUE(value.has_value());
    EXPECT_NE(value->dict(), nullptr);
}

namespace {
// A binary property list of `levels` arrays, each naming the next one twice.
std::string fanOutBomb(int levels) {
    // The binary header is followed by the objects. Their offsets are collected for the offset
    // table written after them.
    std::string out = "bplist00";
    std::vector<std::uint64_t> offsets;
    for (int i = 0; i < levels; ++i) {
        offsets.push_back(out.size());
        // 0xA2 marks an array of two single-byte references, both pointing at object i+1. Fully
        // expanded, the tree therefore has 2^levels leaves.
        out += '\xA2';
        out += static_cast<char>(i + 1);
        out += static_cast<char>(i + 1);
    }
    offsets.push_back(out.size());
    out += '\x09';  // true
    const std::uint64_t table = out.size();
    // Each offset is written as two big-endian bytes, matching the offset size set in the trailer
    // below.
    for (auto o : offsets) { out += static_cast<char>(o >> 8); out += static_cast<char>(o & 0xFF); }
    std::string trailer(32, '\0');
    // The trailer's offset size is 2 and its reference size is 1. Its object count sits in the
    // last byte of its 8-byte field, so levels can be at most 254. The top object stays 0.
    trailer[6] = 2;
    trailer[7] = 1;
    trailer[15] = static_cast<char>(offsets.size());
    // The offset table's position goes in the last two bytes. For fanOutBomb(3) the arrays lie at
    // 8, 11 and 14, true at 17, and the table at 18.
    trailer[30] = static_cast<char>(table >> 8);
    trailer[31] = static_cast<char>(table & 0xFF);
    return out + trailer;
}
}  // namespace

TEST(PropertyList, SharedObjectsThatFanOutAreRefused) {
    const std::string small = fanOutBomb(3);
    auto ok = plist::parse(small.data(), small.size());
    // Only four objects are stored, and expansion reaches 2^3 = 8 leaves.
    ASSERT_TRUE(ok.has_value());  // 2^3 leaves: fine
    const std::string bomb = fanOutBomb(100);  // 2^100 leaves
    // The file is only a few hundred bytes, yet expanding it would give 2^100 leaves, so it must
    // be refused.
    EXPECT_FALSE(plist::parse(bomb.data(), bomb.size()).has_value());

    // An array that contains itself.
    std::string cycle = "bplist00" + std::string("\xA1\x00", 2);
    // Offset size 1, reference size 1, one object; the top object and the table offset start as
    // zero.
    const std::string trailer = std::string(6, '\0') + "\x01\x01" + std::string(7, '\0') + "\x01" +
                                std::string(16, '\0');
    // 0xA1 0x00 is an array of one element that refers to object 0, the array itself.
    cycle += '\x08';                            // offset table: object 0 at 8
    std::string withTrailer = cycle + trailer;
    // 8 header bytes plus the 2 bytes of the array put the offset table at 10.
    withTrailer[withTrailer.size() - 1] = 10;    // table offset
    EXPECT_FALSE(plist::parse(withTrailer.data(), withTrailer.size()).has_value());
}
