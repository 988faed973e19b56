/*
 * Checks how a process context is read from a Mac volume and how it maps paths. The macOS version
 * comes from ProductVersion in SystemVersion.plist below the volume root, and falls back to 14.0.0
 * when that file is absent or unreadable. hostPath puts the volume root in front of a volume path,
 * and volumePath strips it off again. File URLs percent-encode their bytes.
 */
#include <gtest/gtest.h>

#include "fundora/platform/ProcessContext.h"
#include "fundora/plist/PropertyList.h"
#include "fundora/platform/Workspace.h"
#include "support/MacVolume.h"

namespace platform = fundora::platform;
using platform::MacVersion;

TEST(ProcessContext, MacVersionComesFromTheVolumeOr14) {
    testsupport::MacVolume v;
    // The volume has no SystemVersion.plist yet, so the fallback 14.0.0 is used.
    EXPECT_EQ(platform::ProcessContext::fromEnvironment(v.root()).macVersion, (MacVersion{14, 0, 0}));

    platform::PlistValue::Dict info{{"ProductVersion", platform::PlistValue("13.6.1")}};
    v.file("/System/Library/CoreServices/SystemVersion.plist",
           platform::PropertyList::serialize(platform::PlistValue(info), platform::PropertyList::Format::xml));
    EXPECT_EQ(platform::ProcessContext::fromEnvironment(v.root()).macVersion, (MacVersion{13, 6, 1}));

    // An unparsable file also gives the fallback rather than an error.
    v.file("/System/Library/CoreServices/SystemVersion.plist", "garbage");
    EXPECT_EQ(platform::ProcessContext::fromEnvironment(v.root()).macVersion, (MacVersion{14, 0, 0}));

    // Missing minor and patch parts become 0, while a non-numeric or empty part refuses the whole
    // string.
    EXPECT_EQ(platform::parseVersion("15"), (MacVersion{15, 0, 0}));
    EXPECT_FALSE(platform::parseVersion("x.1").has_value());
    EXPECT_FALSE(platform::parseVersion("").has_value());
}

TEST(ProcessContext, HostPathsLieBelowTheVolumeRoot) {
    platform::ProcessContext c;
    EXPECT_EQ(c.hostPath("/Applications"), "/Applications");
    c.volumeRoot = "/mnt/mac/";
    // The root's trailing slash is not doubled when the two are joined.
    EXPECT_EQ(c.hostPath("/Applications"), "/mnt/mac/Applications");
    // And back, for what a person reads; only a whole leading component is the root.
    EXPECT_EQ(c.volumePath("/mnt/mac/Users/ann"), "/Users/ann");
    EXPECT_EQ(c.volumePath("/mnt/mac"), "/");
    // "/mnt/macintosh" starts with the same characters as the root but not with the root as a
    // whole component, so it is left as it is.
    EXPECT_EQ(c.volumePath("/mnt/macintosh/x"), "/mnt/macintosh/x");
    EXPECT_EQ(c.volumePath("/elsewhere"), "/elsewhere");
    c.volumeRoot = "/";
    EXPECT_EQ(c.volumePath("/Users/ann"), "/Users/ann");
}

TEST(Workspace, FileUrlsEscapeReservedAndNonAsciiBytes) {
    // The space becomes %20, each byte of the two-byte é is escaped in upper-case hex, and '#'
    // becomes %23; slashes stay.
    EXPECT_EQ(platform::Workspace::fileUrl("/a b/caf\xc3\xa9#"), "file:///a%20b/caf%C3%A9%23");
}
