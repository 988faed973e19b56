/*
 * Checks how Directory derives the user's home and the standard locations below it from a process
 * context made of a volume root, a process home and a login name. Each test sets a context for its
 * own scope and compares Directory::path, Directory::homeOnVolume and Directory::name against
 * expected strings. The home is the process home, cut back to the folder above Library/Containers
 * when it lies inside a container, and it falls back to the login name when the process home is
 * empty or the root. Documents and Downloads always follow the login name. Fixed names are matched
 * against folders that exist on the volume.
 */
#include <gtest/gtest.h>

#include "fundora/Directory.h"
#include "support/MacVolume.h"

using fundora::Directory;
using testsupport::ContextGuard;
using testsupport::MacVolume;

namespace {
// Every case uses the login name ann, which is where the home falls back to when the process home
// gives none, as the / and empty cases show.
fundora::platform::ProcessContext contextWithHome(const std::string& root, const std::string& home) {
    fundora::platform::ProcessContext c;
    c.volumeRoot = root;
    c.processHome = home;
    c.loginName = "ann";
    return c;
}
}  // namespace

// Tracing the cases: /Users/ann/Library/Containers/com.x.App/Data drops everything from
// Library/Containers on, giving /Users/ann; //Users//ann// loses its repeated and trailing
// slashes; / and the empty string fall back to /Users/ann from the login name; /root stays as it
// is.
TEST(Directory, HomeIsTheProcessHomeOrTheFolderAboveAContainer) {
    const std::pair<const char*, const char*> cases[] = {
        {"/Users/ann", "/Users/ann"},
        {"/Users/ann/Library/Containers/com.x.App/Data", "/Users/ann"},
        {"/Volumes/Data/Users/ann", "/Volumes/Data/Users/ann"},
        {"/Volumes/Data/Users/ann/Library/Containers/x/Data", "/Volumes/Data/Users/ann"},
        {"/root", "/root"},
        {"/", "/Users/ann"},
        {"", "/Users/ann"},
        {"//Users//ann//", "/Users/ann"},
    };
    for (auto [processHome, expected] : cases) {
        ContextGuard guard(contextWithHome("/", processHome));
        EXPECT_EQ(Directory::homeOnVolume(), expected) << processHome;
        EXPECT_EQ(Directory::path(Directory::user), expected) << processHome;
    }
}

// The process home lies inside a container, so the home resolves to ann's folder while
// appDocuments keeps the container's Data path; every location is joined to the volume root.
TEST(Directory, LocationsResolveBelowTheVolumeRoot) {
    MacVolume volume("ann");
    ContextGuard guard(contextWithHome(volume.root(), "/Users/ann/Library/Containers/x/Data"));
    const std::string home = volume.root() + "/Users/ann";
    EXPECT_EQ(Directory::path(Directory::applications), volume.root() + "/Applications");
    EXPECT_EQ(Directory::path(Directory::library), home + "/Library");
    EXPECT_EQ(Directory::path(Directory::trash), home + "/.Trash");
    EXPECT_EQ(Directory::path(Directory::caches), home + "/Library/Caches");
    EXPECT_EQ(Directory::path(Directory::safariCache), home + "/Library/Caches/com.apple.safari");
    EXPECT_EQ(Directory::path(Directory::mailAttachments),
              home + "/Library/Containers/com.apple.mail/Data/Library/Mail Downloads");
    EXPECT_EQ(Directory::path(Directory::documents), volume.root() + "/Users/ann/Documents");
    EXPECT_EQ(Directory::path(Directory::appDocuments), home + "/Library/Containers/x/Data/Documents");
    EXPECT_EQ(Directory::path(Directory::safari), home + "/Library/Safari");
    EXPECT_EQ(Directory::path(Directory::appleMapsCache), home + "/Library/Containers/com.apple.Maps");
    EXPECT_EQ(Directory::path(Directory::userApplications), home + "/Applications");
    EXPECT_EQ(Directory::path(Directory::volumes), volume.root() + "/Volumes");
    EXPECT_EQ(Directory::name(Directory::savedState), "Saved Application State");
}

// A process home outside /Users is used unchanged for user, but Documents and Downloads are still
// built from the login name.
TEST(Directory, DocumentsFollowTheLoginNameNotTheHome) {
    ContextGuard guard(contextWithHome("/", "/var/home/someone"));
    EXPECT_EQ(Directory::path(Directory::documents), "/Users/ann/Documents");
    EXPECT_EQ(Directory::path(Directory::downloads), "/Users/ann/Downloads");
    EXPECT_EQ(Directory::path(Directory::user), "/var/home/someone");
}

// Once the volume is installed, a fixed name is looked up in its parent folder. With no folder
// there, the written name is returned. A folder that differs only in letter case is used once it
// exists, and the exact spelling wins when both are present. Maps in Containers follows the same
// lookup.
TEST(Directory, FixedNamesAreFoundAsOnAMacVolume) {
    MacVolume volume("ann");
    auto guard = volume.install();
    const std::string caches = volume.hostHome("Library/Caches");
    // Nothing there yet: the name stays as written.
    EXPECT_EQ(Directory::path(Directory::safariCache), caches + "/com.apple.safari");
    volume.libraryFolder("Caches/com.apple.Safari");
    EXPECT_EQ(Directory::path(Directory::safariCache), caches + "/com.apple.Safari");
    volume.libraryFolder("Caches/com.apple.safari");  // the exact spelling wins when present
    EXPECT_EQ(Directory::path(Directory::safariCache), caches + "/com.apple.safari");

    volume.libraryFolder("Containers/com.apple.maps");
    EXPECT_EQ(Directory::path(Directory::appleMapsCache), volume.hostHome("Library/Containers/com.apple.maps"));
}
