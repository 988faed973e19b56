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
    std::string bomb = "<?xml version=\"1.0\"?><plist version=\"1.0\">";
    for (int i = 0; i < 100000; ++i) bomb += "<array>";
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
    testsupport::writeFile(dir.path() + "/huge", std::string(plist::kMaxBytes + 1, ' '));
    EXPECT_FALSE(plist::readFile(dir.path() + "/huge").has_value());
}
