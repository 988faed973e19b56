// Reading mountinfo text: lines of any shape, none read past its end.
#include <gtest/gtest.h>

#include <string>

#include "fundora/volumes/MountedMacVolumes.h"
#include "support/MacVolume.h"

using fundora::volumes::macVolumesIn;
using testsupport::MacVolume;

namespace {

class MountinfoLines : public testing::Test {
protected:
    void SetUp() override {
        disk.app({"/Applications/A.app", "com.example.A"});
        disk.libraryFolder("Caches");
    }
    MacVolume disk{"ann"};
};

}  // namespace

TEST_F(MountinfoLines, ShortAndHostileLinesArePassedOverAndTheRestStillRead) {
    const std::string at = disk.root();
    // Each line names the Mac volume but lacks a field the format requires, or has the
    // separator where a fixed field belongs; none may be read past its end or taken.
    const std::string hostile[] = {
        "40 1 0:50 / " + at + " rw - hfsplus /dev/x",  // no super options
        "40 1 0:50 / " + at + " rw - hfsplus",         // nor source
        "40 1 0:50 / " + at + " rw -",                 // nothing after the separator
        "40 1 0:50 / " + at + " rw",                   // no separator
        "40 1 0:50 / " + at,                           // no options
        "40 1 0:50 / - rw hfsplus /dev/x rw",          // the separator as the mount point
        "40 - 0:50 / " + at + " rw hfsplus /dev/x",    // the separator among the fixed fields
        "-",
        "- - - -",
        "",
        "\\",
        "40 1 0:50 / \\04 rw - hfsplus /dev/x rw",     // an escape cut short
    };
    for (const auto& line : hostile) EXPECT_TRUE(macVolumesIn(line).empty()) << line;
    for (const auto& line : hostile) EXPECT_TRUE(macVolumesIn(line + "\n").empty()) << line;

    std::string text;
    for (const auto& line : hostile) text += line + "\n";
    text += "41 1 0:51 / " + at + " rw shared:1 - hfsplus /dev/x ro";  // well formed, last, no newline
    const auto found = macVolumesIn(text);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].mountPoint, at);
    EXPECT_EQ(found[0].fileSystem, "hfsplus");
    EXPECT_TRUE(found[0].readOnly);
}
