// The watch that takes the window back to the start choice: a volume folder replaced
// (as an unmount, a lazy unmount or a remount leaves it) is noticed without anyone
// acting, said once with the reason; a volume still in place, or a context without an
// identity (this computer, "/"), is never reported gone.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <filesystem>

#include "app/models/VolumeWatch.h"
#include "fundora/platform/ProcessContext.h"
#include "support/MacVolume.h"

namespace {

namespace stdfs = std::filesystem;
using relikto::VolumeWatch;

fundora::platform::ProcessContext identified(const testsupport::MacVolume& volume) {
    auto context = volume.context();
    context.rootIdentity = fundora::platform::rootIdentity(context.volumeRoot);
    return context;
}

TEST(VolumeWatch, AReplacedVolumeFolderIsNoticedOnItsOwnAndSaidOnce) {
    testsupport::MacVolume volume("ann");
    testsupport::ContextGuard guard(identified(volume));
    VolumeWatch watch;
    ASSERT_TRUE(watch.isWatching());
    QSignalSpy gone(&watch, &VolumeWatch::gone);
    watch.check();
    EXPECT_EQ(gone.count(), 0) << "the volume is still there";

    const std::string root = volume.root();
    stdfs::rename(root, root + ".old");
    stdfs::create_directories(root);
    ASSERT_TRUE(gone.wait(10000)) << "not noticed without anyone acting";
    stdfs::remove_all(root);
    stdfs::rename(root + ".old", root);
    EXPECT_EQ(gone.at(0).at(0).toString(), QString::fromStdString("the volume is no longer mounted at " + root));
    EXPECT_FALSE(watch.isWatching());
    watch.check();
    EXPECT_EQ(gone.count(), 1) << "said once";
}

TEST(VolumeWatch, AContextWithoutAnIdentityIsNotWatched) {
    testsupport::MacVolume volume("ann");
    auto context = volume.context();
    context.rootIdentity.reset();
    testsupport::ContextGuard guard(context);
    VolumeWatch watch;
    EXPECT_FALSE(watch.isWatching());
    QSignalSpy gone(&watch, &VolumeWatch::gone);
    stdfs::rename(volume.root(), volume.root() + ".old");
    watch.check();
    stdfs::rename(volume.root() + ".old", volume.root());
    EXPECT_EQ(gone.count(), 0);
}

}  // namespace
