#include "fundora/fs/DeletableCheck.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "fundora/Path.h"
#include "support/MacVolume.h"

namespace {

using fundora::Path;
using fundora::Url;
using fundora::fs::DeletableCheck;
using fundora::fs::ItemIdentity;
using testsupport::MacVolume;

// One check asked about many items, in an order that leaves a folder and comes back,
// answers as the item-by-item test does, links above an item included.
TEST(DeletableCheck, AnswersAsTheItemByItemTest) {
    MacVolume v;
    const auto guard = v.install();
    v.file("/d/a");
    v.file("/d/b");
    v.folder("/d/sub/c");
    v.file("/e/x");
    v.link("/inside", "/d");                   // a link above items, resolved in the volume
    v.link("/outside", "/");                   // leads to the volume root, never out of it
    v.link("/d/link", "/nowhere");             // an item that is a dangling link
    const std::vector<std::string> paths = {
        v.host("/d/a"),      v.host("/d/missing"), v.host("/d/b"),       v.host("/e/x"),
        v.host("/d/sub/c"),  v.host("/d/sub"),     v.host("/inside/a"),  v.host("/d/link"),
        v.host("/d/./a"),    v.host("/d/../e/x"),  v.host("/outside/d"), v.host("/d/sub/"),
        v.host("/d/b"),      v.host("/"),          v.host("/gone/a"),    v.host("/e/missing"),
    };
    DeletableCheck check;
    for (const auto& path : paths) EXPECT_EQ(check.deletable(path), Path::isDeletable(Url(path))) << path;
}

// An identity taken by a measurement stands for the item; without one a missing item
// is not deletable. A folder that refuses writing refuses every item in it.
TEST(DeletableCheck, KnownIdentityAndFolderPermission) {
    MacVolume v;
    const auto guard = v.install();
    v.file("/d/a");
    ItemIdentity measured;
    measured.inode = 42;
    DeletableCheck check;
    EXPECT_TRUE(check.deletable(v.host("/d/a"), &measured));
    EXPECT_FALSE(check.deletable(v.host("/d/missing")));
    const ItemIdentity none;
    EXPECT_FALSE(check.deletable(v.host("/d/missing"), &none));
    if (::geteuid() != 0) {  // root may write anywhere
        v.file("/ro/a");
        ::chmod(v.host("/ro").c_str(), 0555);
        EXPECT_FALSE(check.deletable(v.host("/ro/a"), &measured));
        EXPECT_FALSE(Path::isDeletable(Url(v.host("/ro/a"))));
        ::chmod(v.host("/ro").c_str(), 0755);
    }
}

}  // namespace
