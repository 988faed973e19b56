/*
 * Tests application discovery on a fake Mac volume. Most tests build bundles, Info.plists, links
 * or broken files with the volume helper, install it through a guard, and compare the scan as
 * name=identifier strings. They cover which folders and depths are searched, how file names become
 * display names, which nested bundles become children, what counts as an App Store copy, and how
 * icons are resolved. They also check that unreadable, malformed or escaping entries are dropped
 * without stopping the scan.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "fundora/apps/Apps.h"
#include "fundora/apps/FileIconManager.h"
#include "fundora/plist/PropertyList.h"
#include "support/ChildProcess.h"
#include "support/MacVolume.h"

using fundora::App;
using fundora::Apps;
using fundora::AppSource;
using fundora::Url;
using fundora::platform::PlistValue;
using testsupport::AppSpec;
using testsupport::MacVolume;

namespace {
// Keeps the scan's order, so comparing whole vectors also checks sorting.
std::vector<std::string> summary(const std::vector<std::shared_ptr<App>>& apps) {
    std::vector<std::string> out;
    for (const auto& a : apps) out.push_back(a->name + "=" + a->identifier);
    return out;
}
}  // namespace

// installed(true) lists only the top level of /Applications and ~/Applications, so Utilities/Inner
// is missing. It leaves out bundles without an identifier and com.apple. identifiers, but
// com.applesoft. stays. Results sort in byte order, uppercase before lowercase. Every .app is
// removed from the file name, so My.app.Tool.app becomes My.Tool.
TEST(Apps, CatalogueOfBothApplicationFolders) {
    MacVolume v;
    v.app({"/Applications/alpha.app", "com.example.alpha", "1.2"});
    v.app({"/Applications/Zoom.app", "us.zoom.xos", std::nullopt, true});
    v.app({"/Applications/My.app.Tool.app", "com.example.tool"});
    v.app({"/Applications/Safari.app", "com.apple.Safari"});
    v.app({"/Applications/Soft.app", "com.applesoft.x"});
    v.app({"/Applications/NoId.app", std::nullopt});
    v.app({"/Applications/Utilities/Inner.app", "com.example.inner"});
    v.app({v.home() + "/Applications/alpha.app", "com.example.alpha.home", std::nullopt, true, true});
    v.folder(v.home() + "/Applications/Store.app/Contents/_MASReceipt");
    v.infoPlist(v.home() + "/Applications/Store.app", PlistValue(PlistValue::Dict{{"CFBundleIdentifier", "com.store"}}), true);
    auto guard = v.install();

    auto apps = Apps::installed(true);
    EXPECT_EQ(summary(apps), (std::vector<std::string>{"My.Tool=com.example.tool", "Soft=com.applesoft.x",
                                                       "Store=com.store", "Zoom=us.zoom.xos",
                                                       "alpha=com.example.alpha", "alpha=com.example.alpha.home"}));
    // After sorting, index 4 is the /Applications copy of alpha, read from the volume's real host
    // path.
    const auto& alpha = apps[4];
    EXPECT_EQ(alpha->version, "1.2");
    EXPECT_EQ(alpha->store, AppSource::other);
    EXPECT_EQ(alpha->baseUrl.path, v.host("/Applications/alpha.app"));
    EXPECT_EQ(apps[5]->store, AppSource::appStore);
    EXPECT_EQ(apps[2]->store, AppSource::appStore);  // an empty receipt folder counts

    // Passing false keeps the com.apple. bundle too, so exactly one more app appears.
    auto withSystem = Apps::installed(false);
    EXPECT_EQ(withSystem.size(), apps.size() + 1);
}

// Only the four listed folders supply children, and children are never scanned for children of
// their own. So Deep.appex inside Share.appex is absent, as is the com.apple. plug-in. Tool.APP,
// with an uppercase extension, is not listed either.
TEST(Apps, NestedBundlesInTheFourFolders) {
    MacVolume v;
    const std::string app = "/Applications/Viewer.app";
    v.app({app, "com.example.Viewer"});
    v.nestedBundle(app, "Contents/Library", "Agent.app", "com.example.Viewer.agent");
    v.nestedBundle(app, "Contents/PlugIns", "Share.appex", "com.example.Viewer.share");
    v.nestedBundle(app, "Contents/Library/LoginItems", "Launcher.app", "com.example.Viewer.launcher");
    v.nestedBundle(app, "Contents/XPCServices", "Renderer.xpc", "com.example.Viewer.Renderer");
    v.nestedBundle(app, "Contents/PlugIns", "Tool.APP", "com.example.Viewer.upper");
    v.nestedBundle(app, "Contents/PlugIns", "Share.appex/Contents/PlugIns/Deep.appex", "com.example.deep");
    v.nestedBundle(app, "Contents/PlugIns", "System.appex", "com.apple.hidden");
    auto guard = v.install();

    auto apps = Apps::installed(true);
    ASSERT_EQ(apps.size(), 1u);
    EXPECT_EQ(summary(apps[0]->children),
              (std::vector<std::string>{"Agent=com.example.Viewer.agent", "Shareex=com.example.Viewer.share",
                                        "Launcher=com.example.Viewer.launcher",
                                        "Renderer.xpc=com.example.Viewer.Renderer"}));
    for (const auto& child : apps[0]->children) EXPECT_TRUE(child->children.empty());
}

// Each broken Info.plist drops only its own bundle, whatever its fault. The faults are: truncated
// XML, garbage bytes, 50000 nested arrays, a non-dictionary root, a number or empty identifier,
// zero bytes, or a folder where the file should be. Good is still found.
TEST(Apps, BrokenBundlesAreLeftOutAndTheScanGoesOn) {
    MacVolume v;
    std::string bomb = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>a</key>";
    for (int i = 0; i < 50000; ++i) bomb += "<array>";
    const std::pair<const char*, std::string> broken[] = {
        {"Truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key><str"},
        {"Garbage", std::string("\x89\x01\xff\xfe garbage", 12)},
        {"Bomb", bomb},
        {"Array", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>com.x</string></array></plist>"},
        {"Number", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                   "<integer>7</integer></dict></plist>"},
        {"Empty", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleIdentifier</key>"
                  "<string></string></dict></plist>"},
        {"ZeroBytes", ""},
    };
    for (const auto& [name, bytes] : broken) v.file(std::string("/Applications/") + name + ".app/Contents/Info.plist", bytes);
    v.folder("/Applications/FolderPlist.app/Contents/Info.plist");
    v.app({"/Applications/Good.app", "com.example.good"});
    auto guard = v.install();
    EXPECT_EQ(summary(Apps::installed(true)), std::vector<std::string>{"Good=com.example.good"});

    // An unreadable bundle: only an unprivileged user is refused.
    v.app({"/Applications/Locked.app", "com.example.locked"});
    ::chmod(v.host("/Applications/Locked.app/Contents").c_str(), 0);
    // Root ignores mode 0, so the locked bundle is scanned from an unprivileged child. The child
    // exits 0 only if Good is still the sole result.
    auto status = testsupport::runUnprivileged(v.root(), [&] {
        auto apps = Apps::installed(true);
        return apps.size() == 1 && apps[0]->identifier == "com.example.good" ? 0 : 1;
    });
    ::chmod(v.host("/Applications/Locked.app/Contents").c_str(), 0755);
    // Permissions were restored above, before these assertions, because an ASSERT returns early on
    // failure.
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(*status, 0);
}

// An icon name without an extension gets .icns added. If the named file is not an image, the icon
// falls back to the workspace icon of the bundle. The shared cache is cleared on both sides so no
// cached image from elsewhere decides the result.
TEST(Apps, IconsComeFromTheBundleNamedInApplications) {
    MacVolume v;
    AppSpec withIcon{"/Applications/Painter.app", "com.example.painter"};
    withIcon.iconFile = "AppIcon";
    v.app(withIcon);
    AppSpec brokenIcon{"/Applications/Broken.app", "com.example.broken"};
    brokenIcon.iconFile = "Broken.icns";
    v.app(brokenIcon);
    v.file("/Applications/Broken.app/Contents/Resources/Broken.icns", "not an image");
    auto guard = v.install();
    fundora::FileIconManager::shared().clear();

    auto apps = Apps::installed(true);
    ASSERT_EQ(apps.size(), 2u);
    EXPECT_EQ(apps[1]->icon(),
              fundora::platform::Image::file(v.host("/Applications/Painter.app/Contents/Resources/AppIcon.icns")));
    EXPECT_EQ(apps[0]->icon(), fundora::platform::Image::workspaceIcon(v.host("/Applications/Broken.app")));
    fundora::FileIconManager::shared().clear();
}

// The result's first element is the bundle name without .app. Hidden folders and bundles inside
// the product are skipped. A folder without Build/Products gives nullopt.
TEST(Apps, BuiltProductIsTheFirstApplicationBelowProducts) {
    MacVolume v;
    v.folder("/Build/Products/Debug/Demo.app/Contents/PlugIns/Inner.app");
    v.folder("/Build/Products/.hidden/Secret.app");
    auto product = Apps::builtProduct(Url(v.host("/Build"), true));
    ASSERT_TRUE(product.has_value());
    EXPECT_EQ(product->first, "Demo");
    EXPECT_FALSE(Apps::builtProduct(Url(v.host("/Nothing"), true)).has_value());
}

// Every plist form the helper can write must yield an app. The expected list follows creation
// order, which equals the scan's byte order only while the numbers have one digit.
TEST(Apps, InfoPlistInEveryFormAMacReads) {
    MacVolume v;
    std::vector<std::string> expected;
    int i = 0;
    for (auto form : testsupport::allPlistForms()) {
        const std::string n = std::to_string(i++);
        AppSpec spec{"/Applications/Form" + n + ".app", "com.example.form" + n};
        spec.plistForm = form;
        v.app(spec);
        expected.push_back("Form" + n + "=com.example.form" + n);
    }
    auto guard = v.install();
    EXPECT_EQ(summary(Apps::installed(true)), expected);
}

// installedAnywhere also descends into plain subfolders, down to three levels: A/B/C/Three is
// found, A/B/C/D/Four is not. It never enters a bundle, a .bundle package, a hidden folder, or a
// folder named .app even without an Info.plist. A plain folder holding an Info.plist, even one
// without an identifier, is not entered either.
TEST(Apps, PlainSubfoldersAreSearchedForOwnersOnly) {
    MacVolume v;
    v.app({"/Applications/Top.app", "com.example.top"});
    v.app({"/Applications/Utilities/Terminal Plus.app", "com.example.depth1"});
    v.app({"/Applications/Vendor Suite/Editor.app", "com.example.suite"});
    v.app({"/Applications/A/B/Two.app", "com.example.depth2"});
    v.app({"/Applications/A/B/C/Three.app", "com.example.depth3"});
    v.app({"/Applications/A/B/C/D/Four.app", "com.example.depth4"});  // a fourth level is not listed
    v.app({v.home() + "/Applications/Store/Game.app", "com.example.store"});
    // Bundles are not entered, whatever they hold.
    v.app({"/Applications/Top.app/Contents/Applications/Inner.app", "com.example.inner"});
    v.app({"/Applications/Utilities/Terminal Plus.app/Tools/Deep.app", "com.example.inbundle"});
    v.app({"/Applications/Kit.bundle/Packaged.app", "com.example.inpackage"});
    v.app({"/Applications/Broken.app/Lost.app", "com.example.inbroken"});  // Broken.app has no Info.plist
    v.infoPlist("/Applications/NoIdentifier", PlistValue(PlistValue::Dict{{"CFBundleName", "x"}}), false);
    v.app({"/Applications/NoIdentifier/Hidden.app", "com.example.inunusable"});
    v.app({"/Applications/.hidden/Secret.app", "com.example.hidden"});
    auto guard = v.install();

    EXPECT_EQ(summary(Apps::installed(true)), std::vector<std::string>{"Top=com.example.top"});
    EXPECT_EQ(summary(Apps::installedAnywhere(true)),
              (std::vector<std::string>{"Editor=com.example.suite", "Game=com.example.store",
                                        "Terminal Plus=com.example.depth1", "Three=com.example.depth3",
                                        "Top=com.example.top", "Two=com.example.depth2"}));
}

// A link to a bundle is followed when it resolves inside the volume. An absolute target is taken
// as a volume path and a relative one from the link's folder. Links leading outside, self-loops
// and links to plain folders give nothing. Inside a bundle the same rule applies to linked child
// folders, so the login item reached outside is not a child.
TEST(Apps, LinksInsideTheVolumeAreFollowedNeverOutside) {
    MacVolume outside;  // another folder of this machine: a volume's links never reach it
    outside.app({"/Escape.app", "com.example.outside"});
    outside.nestedBundle("/Escape.app", "Contents/Library/LoginItems", "Helper.app", "com.example.outside.helper");

    MacVolume v;
    v.app({"/Volumes/External/Linked.app", "com.example.linked"});
    v.link("/Applications/Linked.app", "/Volumes/External/Linked.app");  // absolute: a path on the volume
    v.app({"/Opt/Relative.app", "com.example.relative"});
    v.link("/Applications/Relative.app", "../Opt/Relative.app");
    v.link("/Applications/Escape.app", outside.host("/Escape.app"));
    v.link("/Applications/Loop.app", "Loop.app");
    v.app({"/Opt/Tools/Tool.app", "com.example.tool"});
    v.link("/Applications/Tools", "/Opt/Tools");  // a link to a plain folder is not entered

    const std::string app = "/Applications/Viewer.app";
    v.app({app, "com.example.Viewer"});
    v.infoPlist("/Shared/PlugIns/Share.appex", PlistValue(PlistValue::Dict{{"CFBundleIdentifier", "com.example.Viewer.Share"}}), false);
    v.link(app + "/Contents/PlugIns", "../../../Shared/PlugIns");
    v.infoPlist("/Library/Renderer.xpc", PlistValue(PlistValue::Dict{{"CFBundleIdentifier", "com.example.Viewer.Renderer"}}), false);
    v.link(app + "/Contents/XPCServices/Renderer.xpc", "/Library/Renderer.xpc");
    v.folder(app + "/Contents/Library");
    v.link(app + "/Contents/Library/LoginItems", outside.host("/Escape.app/Contents/Library/LoginItems"));
    auto guard = v.install();

    EXPECT_EQ(summary(Apps::installed(true)), std::vector<std::string>{"Viewer=com.example.Viewer"});
    auto all = Apps::installedAnywhere(true);
    EXPECT_EQ(summary(all), (std::vector<std::string>{"Linked=com.example.linked", "Relative=com.example.relative",
                                                      "Viewer=com.example.Viewer"}));
    // Checked first so the indexing below cannot go past the end.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(summary(all[2]->children),
              (std::vector<std::string>{"Shareex=com.example.Viewer.Share", "Renderer.xpc=com.example.Viewer.Renderer"}));
    // Read through the place the link leads to, inside the volume.
    EXPECT_EQ(all[0]->baseUrl.path, v.host("/Volumes/External/Linked.app"));
}
