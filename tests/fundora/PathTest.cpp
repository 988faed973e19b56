/*
 * Exercises the Path helpers against a scratch tree built by MacVolume. Its file, folder and link
 * calls create items under its root, and host maps a volume path onto that root. The tests cover
 * item kinds without following links, folder listings with hidden items, detection of application
 * bundles, filtering of container folders, recursive file search, case-insensitive path lookup and
 * deletability. MacVolume must install itself before container folders can be listed.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "fundora/Path.h"
#include "support/MacVolume.h"

using fundora::Path;
using fundora::PathType;
using fundora::Url;
using testsupport::MacVolume;

namespace {
// Sorting the last components makes each comparison independent of the order in which the file
// system lists a folder.
std::vector<std::string> names(const std::vector<Url>& urls) {
    std::vector<std::string> out;
    for (const auto& u : urls) out.push_back(u.lastPathComponent());
    std::sort(out.begin(), out.end());
    return out;
}
}  // namespace

TEST(Path, KindsOfItemsNeverFollowLinks) {
    MacVolume v;
    std::string file = v.file("/f.txt", "hello");
    std::string folder = v.folder("/d");
    std::string linkToFolder = v.link("/ld", folder);
    std::string dangling = v.link("/dangling", "/nonexistent/target");

    EXPECT_EQ(Path::pathType(file), PathType::file);
    EXPECT_EQ(Path::pathType(folder), PathType::directory);
    // The link is not followed, so a link to a folder reports file rather than directory.
    EXPECT_EQ(Path::pathType(linkToFolder), PathType::file);
    EXPECT_EQ(Path::pathType(v.host("/missing")), PathType::invalid);
    // A dangling link still exists, so existence is judged on the link and not on its target.
    EXPECT_TRUE(Path::exists(Url(dangling)));
    EXPECT_FALSE(Path::isDirectory(linkToFolder));
    EXPECT_EQ(Path::itemSize(Url(file)), 5u);
    // A missing item gives size 0 from both itemSize and fileSize rather than failing.
    EXPECT_EQ(Path::itemSize(Url(v.host("/missing"))), 0u);
    EXPECT_EQ(Path::fileSize(Url(v.host("/missing"))), 0u);
}

TEST(Path, ContentsListsVisibleSubfoldersOrFiles) {
    MacVolume v;
    v.folder("/list/A.app/Contents");
    v.folder("/list/plain");
    v.folder("/list/.hidden");
    v.file("/list/file.txt");
    v.file("/list/.hiddenfile");
    v.link("/list/link-to-folder", v.host("/list/plain"));

    Url list(v.host("/list"), true);
    EXPECT_EQ(names(Path::contents(list, true, 7)), (std::vector<std::string>{"A.app", "plain"}));
    EXPECT_EQ(names(Path::contents(list, false, 7)), (std::vector<std::string>{"file.txt", "link-to-folder"}));
    EXPECT_EQ(names(Path::contents(list, true, 0)), (std::vector<std::string>{".hidden", "A.app", "plain"}));
    // Every folder result is marked as a directory path.
    for (const auto& u : Path::contents(list, true, 7)) EXPECT_TRUE(u.hasDirectoryPath);

    // A failed listing prints a Could not list message to stdout, which is captured here so it can
    // be checked.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(Path::contents(Url(v.host("/nothing")), true, 7).empty());
    // A file given in place of a folder also yields an empty list.
    EXPECT_TRUE(Path::contents(Url(v.host("/list/file.txt")), true, 7).empty());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Could not list"), std::string::npos);
}

// An application bundle: a folder named *.app, in any case, holding Contents/Info.plist.
TEST(Path, ApplicationBundlesByNameAndContents) {
    MacVolume v;
    // Every candidate gets Contents/Info.plist, so among these only the name decides.
    for (const char* bundle : {"/a/Foo.app", "/a/Bar.APP", "/a/.app", "/a/Foo.apps", "/a/app", "/a/Fooapp"})
        v.file(std::string(bundle) + "/Contents/Info.plist", "x");
    v.folder("/a/Empty.app/Contents");
    v.file("/a/File.app", "x");
    v.link("/a/Link.app", v.host("/a/Foo.app"));
    struct Case {
        const char* path;
        bool bundle;
    };
    const Case cases[] = {
        {"/a/Foo.app", true},  {"/a/Bar.APP", true},   {"/a/.app", true},      {"/a/Foo.apps", false},
        {"/a/app", false},     {"/a/Fooapp", false},   {"/a/Empty.app", false}, {"/a/File.app", false},
        {"/a/Link.app", false}, {"/a/Missing.app", false},
    };
    // Empty.app lacks Info.plist, File.app is a plain file and Link.app is a link to a real
    // bundle, so all three fail. A name that is only .app passes, because the suffix alone matches
    // in any case.
    for (const auto& c : cases) EXPECT_EQ(Path::isApplicationBundle(Url(v.host(c.path), true)), c.bundle) << c.path;
    EXPECT_FALSE(Path::isApplicationBundle(Url("/", true)));
    EXPECT_FALSE(Path::isApplicationBundle(Url("app", true)));
}

TEST(Path, AwkwardNamesAreListedAsTheyAre) {
    MacVolume v;
    // Names with a leading dash, a newline, the full 255 bytes, or raw high bytes must come back
    // unchanged.
    const std::vector<std::string> awkward = {"-leading-dash", "new\nline", std::string(255, 'n'), "bad\xff\xfe"};
    for (const auto& name : awkward) v.folder("/w/" + name);
    auto expected = awkward;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names(Path::contents(Url(v.host("/w"), true), true, 7)), expected);
}

TEST(Path, ContainerFoldersLeaveOutAppleFoldersByExactPrefix) {
    MacVolume v;
    for (auto name : {"com.apple.Safari", "com.apple", "Com.apple.x", "com.example.App", ".hidden"})
        v.libraryFolder(std::string("Containers/") + name);
    // containerFolders reads the installed volume, so install has to come before the calls below.
    auto guard = v.install();
    // With true, only com.apple.Safari is dropped. com.apple lacks the dotted prefix and
    // Com.apple.x differs in case. The hidden folder is listed in neither case.
    EXPECT_EQ(names(Path::containerFolders(true)),
              (std::vector<std::string>{"Com.apple.x", "com.apple", "com.example.App"}));
    EXPECT_EQ(names(Path::containerFolders(false)),
              (std::vector<std::string>{"Com.apple.x", "com.apple", "com.apple.Safari", "com.example.App"}));
}

TEST(Path, FilesSkipHiddenItemsAndPackageContents) {
    MacVolume v;
    v.file("/t/History");
    v.file("/t/sub/BrowserHistory");
    v.file("/t/sub/History.db");
    v.file("/t/.hidden/History");
    v.file("/t/sub/.History");
    v.file("/t/Pkg.app/Contents/History");
    v.folder("/t/HistoryFolderHistory");

    Url t(v.host("/t"), true);
    // BrowserHistory and History match while History.db does not, so the name is matched at the
    // end. Hidden folders, dot files, .app contents and folders are never returned.
    EXPECT_EQ(names(Path::files(t, "History")), (std::vector<std::string>{"BrowserHistory", "History"}));
    // Without a name, every visible file outside packages is returned.
    EXPECT_EQ(names(Path::files(t)), (std::vector<std::string>{"BrowserHistory", "History", "History.db"}));
    EXPECT_TRUE(Path::files(Url(v.host("/missing"))).empty());
}

TEST(Path, AppendLooksUpComponentsAsAMacVolumeDoes) {
    MacVolume v;
    v.folder("/b/Contents/XPCServices");
    v.folder("/b/Both/name");
    v.folder("/b/Both/NAME");
    Url base(v.host("/b"), true);
    // Each component is matched case-insensitively against the entries of the folder reached so
    // far.
    EXPECT_EQ(Path::append({"Contents", "XpcServices"}, base).path, v.host("/b/Contents/XPCServices"));
    EXPECT_EQ(Path::append({"contents", "xpcservices"}, base).path, v.host("/b/Contents/XPCServices"));
    EXPECT_EQ(Path::append({"Both", "NAME"}, base).path, v.host("/b/Both/NAME"));  // exact wins
    EXPECT_EQ(Path::append({"Both", "Name"}, base).path, v.host("/b/Both/NAME"));  // first by byte order
    // Components that match nothing are appended exactly as given.
    EXPECT_EQ(Path::append({"Missing", "Thing"}, base).path, v.host("/b/Missing/Thing"));
    // An empty list leaves the base path unchanged.
    EXPECT_EQ(Path::append({}, base).path, base.path);
}

TEST(Path, DeletabilityNeedsAWritableParent) {
    MacVolume v;
    std::string f = v.file("/d/item");
    // An existing item in a writable folder is deletable, and a missing item is not.
    EXPECT_TRUE(Path::isDeletable(Url(f)));
    EXPECT_FALSE(Path::isDeletable(Url(v.host("/d/missing"))));
}
