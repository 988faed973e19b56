#include <gtest/gtest.h>

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "fundora/fs/UniqueFd.h"
#include "fundora/platform/DescriptorPath.h"
#include "support/MacVolume.h"

namespace platform = fundora::platform;

// A path through the descriptor reaches the folder opened, even once its own path leads
// elsewhere: renamed, and a link to another folder put in its place.
TEST(DescriptorPath, ReachesTheFolderOpenedNotWhatItsPathNowNames) {
    testsupport::TempDir dir;
    const std::string folder = dir.path() + "/Opened", other = dir.path() + "/Other";
    std::filesystem::create_directories(folder);
    std::filesystem::create_directories(other);
    std::ofstream(folder + "/item") << "opened";
    std::ofstream(other + "/item") << "other";
    fundora::fs::UniqueFd fd(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    ASSERT_TRUE(fd);

    std::filesystem::rename(folder, dir.path() + "/Moved");
    std::filesystem::create_directory_symlink(other, folder);

    std::string text;
    std::ifstream(platform::pathThroughDescriptor(fd.get(), "item")) >> text;
    EXPECT_EQ(text, "opened");
    EXPECT_EQ(platform::descriptorPath(fd.get()), std::filesystem::canonical(dir.path() + "/Moved").string());
    EXPECT_FALSE(platform::descriptorPath(-1).has_value());
}
