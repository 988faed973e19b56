// The homes a volume offers: which folders of Users are homes, and that a hostile
// Users folder (links, FIFOs, more homes than are listed, odd names) is read, not followed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "fundora/volumes/MountedMacVolumes.h"
#include "fundora/volumes/VolumeHomes.h"
#include "support/MacVolume.h"

namespace {

using fundora::volumes::homesOn;
using fundora::volumes::VolumeHomes;
using Names = std::vector<std::string>;

TEST(VolumeHomes, OnlyRealFoldersWithALibraryAreHomes) {
    testsupport::MacVolume volume("ann");
    volume.folder("/Users/bo/Library");
    volume.folder("/Users/Shared/Library");         // never a person's home
    volume.folder("/Users/guest/Library");          // nor the guest's, in any case
    volume.folder("/Users/.hidden/Library");
    volume.folder("/Users/nolibrary/Documents");
    volume.file("/Users/cy/Library");               // a file, not a folder
    volume.link("/Users/link", "ann");              // a home that is a link
    volume.folder("/Users/dee");
    volume.link("/Users/dee/Library", "../ann/Library");  // a Library that is a link
    ASSERT_EQ(::mkfifo(volume.host("/Users/fifo").c_str(), 0600), 0);
    volume.folder("/Users/odd\n\xff name/Library");  // bytes as the volume holds them

    const VolumeHomes homes = homesOn(volume.root());
    EXPECT_EQ(homes.names, (Names{"ann", "bo", "odd\n\xff name"}));
    EXPECT_FALSE(homes.more);
    EXPECT_EQ(homes.refusal, VolumeHomes::Refusal::none);
    EXPECT_TRUE(fundora::volumes::holdsMacVolume(volume.root()));
}

TEST(VolumeHomes, AVolumeWithoutHomesSaysWhy) {
    struct Case {
        const char* name;
        void (*build)(const testsupport::TempDir&);
        VolumeHomes::Refusal refusal;
    };
    const Case cases[] = {
        {"empty folder", [](const testsupport::TempDir&) {}, VolumeHomes::Refusal::noUsersFolder},
        {"Users is a FIFO", [](const testsupport::TempDir& d) { ::mkfifo((d.path() + "/Users").c_str(), 0600); },
         VolumeHomes::Refusal::noUsersFolder},
        {"Users leads out of the volume",
         [](const testsupport::TempDir& d) {
             // Resolved inside the volume: "/tmp" there does not exist.
             std::filesystem::create_directory_symlink("/tmp", d.path() + "/Users");
         },
         VolumeHomes::Refusal::noUsersFolder},
        {"only Shared",
         [](const testsupport::TempDir& d) { testsupport::makeFolders(d.path() + "/Users/Shared/Library"); },
         VolumeHomes::Refusal::noHome},
    };
    for (const auto& c : cases) {
        testsupport::TempDir dir;
        testsupport::makeFolders(dir.path() + "/Applications");
        c.build(dir);
        const VolumeHomes homes = homesOn(dir.path());
        EXPECT_TRUE(homes.empty()) << c.name;
        EXPECT_EQ(homes.refusal, c.refusal) << c.name;
        EXPECT_FALSE(homes.refusalText().empty()) << c.name;
        EXPECT_FALSE(fundora::volumes::holdsMacVolume(dir.path())) << c.name;
    }
}

TEST(VolumeHomes, ManyFoldersAreListedUpToTheLimit) {
    testsupport::MacVolume volume("ann");
    for (int i = 0; i < 160; ++i)
        std::filesystem::create_directories(volume.host("/Users/u" + std::to_string(i) + (i % 2 ? "/Library" : "")));
    const VolumeHomes homes = homesOn(volume.root());
    EXPECT_EQ(homes.names.size(), VolumeHomes::kMaxHomes);
    EXPECT_TRUE(homes.more);
    EXPECT_TRUE(std::is_sorted(homes.names.begin(), homes.names.end()));
}

TEST(VolumeHomes, TheContextIsTheChosenUsers) {
    testsupport::MacVolume volume("ann");
    const auto context = fundora::volumes::contextForHome(volume.root(), "ann");
    EXPECT_EQ(context.volumeRoot, volume.root());
    EXPECT_EQ(context.processHome, "/Users/ann");
    EXPECT_EQ(context.loginName, "ann");
    EXPECT_EQ(context.passwdHome, "/Users/ann");
}

}  // namespace
