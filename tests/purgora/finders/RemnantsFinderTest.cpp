/*
 * Drives RemnantsFinder through a DiskCleaner engine against a fake Mac volume and checks which
 * folders under ~/Library/Containers and ~/Library/Caches it reports as owned by no installed
 * application. Each test builds the volume with MacVolume helpers. scan() then installs the
 * volume, runs the engine until the recording delegate has seen one finished search, and keeps the
 * finder's items and the delegate's counts for later assertions. The tests cover how installed and
 * nested bundles are found, how identifiers are matched, container metadata, sizes, stopping, and
 * the reason, date and caution each row carries. A few tests call search() directly instead of
 * going through the engine.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "purgora/engine/DiskCleaner.h"
#include "purgora/finders/RemnantsFinder.h"
#include "support/EngineDriver.h"
#include "support/MacVolume.h"

#include <filesystem>
#include <algorithm>
#include <ctime>
#include <map>

#include "fundora/plist/PropertyList.h"

using namespace purgora;
using testsupport::MacVolume;

namespace {

// Runs the finder through the engine, as the app does, and returns "kind:name" rows.
class RemnantsTest : public testing::Test {
protected:
    // The loop the engine's callbacks are delivered on; runUntil pumps it until the predicate
    // holds or it gives up.
    testsupport::MainLoop loop;
    // The volume for user "ann"; ApplicationsInstalledInEveryWayOwnTheirFolders relies on
    // /Users/ann being this user's home.
    MacVolume v{"ann"};

    // Uses a fresh finder and engine on each call, with the volume installed only for the call's
    // duration. The rows keep the finder's order, and the tests rely on it: every container row
    // comes before every cache row.
    std::vector<std::string> scan() {
        auto guard = v.install();
        auto finder = std::make_shared<RemnantsFinder>();
        // Captures the current value rather than the optional, so the finder sees one fixed time
        // for the whole search; with no clock set it keeps its own.
        if (clock) finder->setClock([t = *clock] { return t; });
        auto delegate = std::make_shared<testsupport::RecordingDelegate>();
        DiskCleaner engine(finder);
        engine.setDelegate(delegate);
        engine.startSearch();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value. A timeout is recorded as a failure, and the rows are still built
        // from whatever result exists.
        EXPECT_TRUE(loop.runUntil([&] { return delegate->finishedSearches == 1; }));
        // Copied out so that tests can inspect the items and counts after the engine and finder
        // have been destroyed.
        lastItems = finder->result()->items;
        lastCounts = delegate->counts;
        std::vector<std::string> rows;
        for (const auto& item : lastItems)
            rows.push_back(std::string(RemnantsFinder::kindOf(*item) == RemnantsFinder::Kind::container ? "container:"
                                                                                                      : "cache:") +
                           item->name());
        return rows;
    }
    // Creates each named folder under ~/Library/Containers; caches() below does the same under
    // ~/Library/Caches.
    void containers(std::initializer_list<std::string> names) {
        for (const auto& n : names) v.libraryFolder("Containers/" + n);
    }
    void caches(std::initializer_list<std::string> names) {
        for (const auto& n : names) v.libraryFolder("Caches/" + n);
    }
    // Set by the most recent scan() and empty before it.
    std::vector<std::shared_ptr<CleanerItem>> lastItems;
    std::vector<SearchCounts> lastCounts;
    std::optional<std::int64_t> clock;
};

}  // namespace

// Installed applications in /Applications, in ~/Applications and in a subfolder of /Applications
// all own their folders. com.apple.* folders are never reported, but Com.apple.Foo is, so the
// prefix check is case-sensitive. Names starting with a dot, plain files and links are not
// reported at all.
TEST_F(RemnantsTest, ReportsWhatNoInstalledApplicationOwns) {
    v.app({"/Applications/Installed.app", "com.example.Installed"});
    // AppSpec fields beyond the bundle path and identifier are passed as they stand.
    v.app({v.home() + "/Applications/Mine.app", "com.example.Mine", std::nullopt, true});
    v.app({"/Applications/Tools/Hidden.app", "com.example.InSubfolder"});  // owns its folders too
    containers({"com.example.Gone", "com.example.Installed", "com.example.Mine", "com.apple.Safari",
                "Com.apple.Foo", ".hidden.folder", "com.example.InSubfolder", "a.b.c.d", "single"});
    caches({"com.example.Gone", "com.example.Installed", "com.apple.Safari", "a.b.c.d", "single",
            "com.Example.Installed", ".x.y", "com..x", "Com.apple.Foo"});
    // A plain file and a link sit where container folders would be, and neither may become a row.
    v.file(v.home() + "/Library/Containers/com.example.PlainFile", "x");
    v.link(v.home() + "/Library/Containers/com.example.Link", v.host("/Applications"));

    // Under Caches, "a.b.c.d" and "single" are not expected as rows, although the same names under
    // Containers are.
    auto rows = scan();
    // There are four expected container rows, and they come first. Each group is sorted because
    // the order within a group is not checked.
    std::vector<std::string> containerRows(rows.begin(), rows.begin() + 4);
    std::vector<std::string> cacheRows(rows.begin() + 4, rows.end());
    std::sort(containerRows.begin(), containerRows.end());
    std::sort(cacheRows.begin(), cacheRows.end());
    EXPECT_EQ(containerRows, (std::vector<std::string>{"container:Com.apple.Foo", "container:a.b.c.d",
                                                       "container:com.example.Gone", "container:single"}));
    EXPECT_EQ(cacheRows, (std::vector<std::string>{"cache:Com.apple.Foo", "cache:com..x",
                                                   "cache:com.Example.Installed", "cache:com.example.Gone"}));
    // Every row starts unselected, at low severity, and counts as a single item.
    for (const auto& item : lastItems) {
        EXPECT_FALSE(item->selected);
        EXPECT_EQ(item->severity(), CleanerSeverity::low);
        EXPECT_EQ(item->count(), 1);
    }
}

// Bundles nested in XPCServices, Library/LoginItems, PlugIns and directly in Contents/Library each
// own the folder named by their identifier. The application's own cache is owned too, so only the
// Removed container remains.
TEST_F(RemnantsTest, NestedBundlesOwnTheirFolders) {
    const std::string app = "/Applications/Viewer.app";
    v.app({app, "com.example.Viewer"});
    v.nestedBundle(app, "Contents/XPCServices", "Renderer.xpc", "com.example.Viewer.Renderer");
    v.nestedBundle(app, "Contents/Library/LoginItems", "Helper.app", "com.example.Viewer.Helper");
    v.nestedBundle(app, "Contents/PlugIns", "Share.appex", "com.example.Viewer.Share");
    v.nestedBundle(app, "Contents/Library", "Agent.app", "com.example.Viewer.Agent");
    containers({"com.example.Viewer", "com.example.Viewer.Renderer", "com.example.Viewer.Helper",
                "com.example.Viewer.Share", "com.example.Viewer.Agent", "com.example.Viewer.Removed"});
    caches({"com.example.Viewer"});
    EXPECT_EQ(scan(), std::vector<std::string>{"container:com.example.Viewer.Removed"});
}

// Nested folders are found however their names are cased.
TEST_F(RemnantsTest, MacLookupRulesFindBundlesSpelledInAnotherCase) {
    const std::string app = "/Applications/Viewer.app";
    v.app({app, "com.example.Viewer"});
    // As real applications spell them (XPCServices), and in other cases still.
    v.nestedBundle(app, "Contents/XPCServices", "Renderer.xpc", "com.example.Viewer.Renderer");
    v.nestedBundle(app, "Contents/library/loginitems", "Helper.app", "com.example.Viewer.Helper");
    v.nestedBundle(app, "Contents/PLUGINS", "Share.appex", "com.example.Viewer.Share");
    // Built by hand so that its contents folder and info.plist are both spelled in lower case; the
    // finder must still read the identifier from it.
    v.folder("/Applications/Lower.app/contents");
    v.file("/Applications/Lower.app/contents/info.plist",
           fundora::platform::PropertyList::serialize(
               fundora::platform::PlistValue(fundora::platform::PlistValue::Dict{{"CFBundleIdentifier", "com.example.Lower"}}),
               fundora::platform::PropertyList::Format::xml));
    containers({"com.example.Viewer.Renderer", "com.example.Viewer.Helper", "com.example.Viewer.Share",
                "com.example.Lower", "com.example.lower"});
    // Ownership itself stays case-sensitive.
    EXPECT_EQ(scan(), std::vector<std::string>{"container:com.example.lower"});
}

// The application's identifier is written decomposed and the folder name precomposed, and the test
// expects the folder to be owned. The variant with a trailing "s" is not owned. The names holding
// raw bytes are still reported, with their bytes unaltered.
TEST_F(RemnantsTest, CanonicallyEquivalentIdentifiersOwnTheirFolders) {
    v.app({"/Applications/Cafe.app", "com.example.cafe\xcc\x81"});  // decomposed é
    containers({"com.example.caf\xc3\xa9", "com.example.caf\xc3\xa9s", "com.bad\xff\xfe.name"});
    caches({"com.bad\xff.name"});
    auto rows = scan();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"cache:com.bad\xff.name", "container:com.bad\xff\xfe.name",
                                              "container:com.example.caf\xc3\xa9s"}));
}

// The container's size is the 1234 given to libraryFolder plus the 66-byte hidden file deep
// inside, 1234 + 66 = 1300, so hidden files are counted.
TEST_F(RemnantsTest, ItemsCarryTheirFolderSizes) {
    v.libraryFolder("Containers/com.example.Gone", 1234);
    v.file(v.home() + "/Library/Containers/com.example.Gone/Data/.hidden", std::string(66, 'x'));
    v.libraryFolder("Caches/com.example.Gone", 10);
    ASSERT_EQ(scan().size(), 2u);
    EXPECT_EQ(lastItems[0]->size(), 1300u);
    EXPECT_EQ(lastItems[1]->size(), 10u);
    // The item's URL holds the host-side path of the folder, not the path as seen on the volume.
    EXPECT_EQ(lastItems[0]->url->url.path, v.hostHome("Library/Containers/com.example.Gone"));
}

// First, the fixture's empty volume yields no rows. Then a second volume has no Library folder at
// all: a direct search still ends with no items and prints "Could not list" to stdout.
TEST_F(RemnantsTest, NothingToReportAndMissingRoots) {
    EXPECT_TRUE(scan().empty());
    testsupport::MacVolume bare;  // no Library at all under this one's home
    std::filesystem::remove_all(bare.hostHome("Library"));
    auto guard = bare.install();
    testing::internal::CaptureStdout();
    RemnantsFinder finder;
    finder.search();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(finder.result()->items.empty());
    EXPECT_NE(out.find("Could not list"), std::string::npos);
}

// With a stop already requested, search() returns with no items rather than a partial list.
// Clearing the token and searching again with the same finder reports both folders, so a stop
// leaves nothing behind that spoils a later search.
TEST_F(RemnantsTest, AStoppedSearchReportsNothingItCouldNotFinish) {
    containers({"com.example.Gone"});
    caches({"com.example.Gone"});
    auto guard = v.install();
    RemnantsFinder finder;
    std::stop_source stop;
    stop.request_stop();
    finder.setStopToken(stop.get_token());
    finder.search();
    EXPECT_TRUE(finder.result()->items.empty());
    finder.setStopToken({});
    finder.search();
    EXPECT_EQ(finder.result()->items.size(), 2u);
}

TEST_F(RemnantsTest, ApplicationsInstalledInEveryWayOwnTheirFolders) {
    // Each way an application can be installed, with the container it owns.
    struct Case {
        const char* bundle;
        const char* identifier;
        testsupport::PlistForm form;
    };
    const Case installed[] = {
        {"/Applications/Utilities/Console Plus.app", "com.example.Utility", testsupport::PlistForm::xml},
        {"/Applications/Vendor Suite/Editor.app", "com.example.SuiteEditor", testsupport::PlistForm::binary},
        {"/Applications/Store/Games/Arcade/Game.app", "com.example.Deep3", testsupport::PlistForm::xml},
        {"/Users/ann/Applications/Tools/Mine.app", "com.example.HomeSub", testsupport::PlistForm::xml},
        {"/Applications/Bom.app", "com.example.Bom", testsupport::PlistForm::xmlWithBom},
        {"/Applications/Wide.app", "com.example.Wide", testsupport::PlistForm::xmlUtf16LittleEndian},
        {"/Applications/WideBig.app", "com.example.WideBig", testsupport::PlistForm::xmlUtf16BigEndian},
        {"/Applications/Old.app", "com.example.OldStyle", testsupport::PlistForm::openStep},
    };
    for (const auto& c : installed) {
        testsupport::AppSpec spec{c.bundle, c.identifier};
        spec.plistForm = c.form;
        v.app(spec);
        containers({c.identifier});
        caches({c.identifier});
    }
    // Installed as a link to its bundle elsewhere on the volume.
    v.app({"/Volumes/External/Linked.app", "com.example.Linked"});
    // The bundle lives outside /Applications, and only a link to it is placed there, yet its
    // container is owned.
    v.link("/Applications/Linked.app", "/Volumes/External/Linked.app");
    containers({"com.example.Linked"});
    // Not installed: too deep, or inside another bundle.
    v.app({"/Applications/Store/Games/Arcade/More/TooDeep.app", "com.example.Deep4"});
    // A bundle inside another bundle's Resources folder is not treated as installed, even though
    // its parent is.
    v.app({"/Applications/Bom.app/Contents/Resources/Bundled.app", "com.example.InBundle"});
    containers({"com.example.Deep4", "com.example.InBundle"});
    auto rows = scan();
    std::sort(rows.begin(), rows.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"container:com.example.Deep4", "container:com.example.InBundle"}));
}

// The identifier in a container's metadata file can own the folder, and it is reported in place of
// the folder name. Without a usable file, the folder name is used. Either the folder name or the
// metadata identifier owning it is enough to hide the folder; metadata naming com.apple.* hides it
// too.
TEST_F(RemnantsTest, ContainerMetadataNamesTheOwner) {
    v.app({"/Applications/Installed.app", "com.example.Installed"});
    // folder name -> what its metadata file holds ("" = no file) -> reported as identifier
    struct Case {
        std::string folder;
        std::string metadata;  // "-" a broken file, "" none
        std::optional<std::string> reportedAs;
    };
    const Case cases[] = {
        {"0A1B2C3D-0000-4000-8000-000000000001", "com.example.Installed", std::nullopt},
        {"0A1B2C3D-0000-4000-8000-000000000002", "com.example.Gone", "com.example.Gone"},
        {"0A1B2C3D-0000-4000-8000-000000000003", "", "0A1B2C3D-0000-4000-8000-000000000003"},
        {"0A1B2C3D-0000-4000-8000-000000000004", "-", "0A1B2C3D-0000-4000-8000-000000000004"},
        {"0A1B2C3D-0000-4000-8000-000000000005", "com.apple.Notes", std::nullopt},
        {"com.example.Gone2", "com.example.Installed", std::nullopt},    // renamed folder, owner installed
        {"com.example.Installed", "com.example.Gone3", std::nullopt},   // metadata never adds a row
        {"com.example.Other", "com.example.Other2", "com.example.Other2"},
    };
    for (const auto& c : cases) {
        // Every case folder gets Data holding 10 bytes, so each row that appears has something to
        // measure.
        v.libraryFolder("Containers/" + c.folder + "/Data", 10);
        if (c.metadata == "-")
            v.file(v.home() + "/Library/Containers/" + c.folder + "/" + RemnantsFinder::kContainerMetadataFile,
                   "<?xml version=\"1.0\"?><plist><dict><key>MCMMetadataIdentifier</key><str");
        else if (!c.metadata.empty())
            v.containerMetadata(c.folder, c.metadata);
    }
    // Metadata that names nothing, or is a link (here to a metadata file that would own it).
    v.libraryFolder("Containers/com.example.EmptyId/Data");
    // The metadata file exists but its identifier is empty, so the folder's own name is used.
    v.containerMetadata("com.example.EmptyId", "");
    v.libraryFolder("Containers/com.example.Linked/Data");
    // The link points at a metadata file naming the installed application. Because links are not
    // followed, the folder is still reported, under its own name.
    v.link(v.home() + "/Library/Containers/com.example.Linked/" + RemnantsFinder::kContainerMetadataFile,
           v.hostHome("Library/Containers/0A1B2C3D-0000-4000-8000-000000000001/") + RemnantsFinder::kContainerMetadataFile);

    // Metadata that is a FIFO (never waited on) or a folder.
    v.libraryFolder("Containers/com.example.Fifo/Data");
    // Opening a FIFO for reading could block until a writer appears; the search is expected to
    // finish and fall back to the folder name.
    ASSERT_EQ(::mkfifo((v.hostHome("Library/Containers/com.example.Fifo/") + RemnantsFinder::kContainerMetadataFile).c_str(), 0644), 0);
    // Here the metadata path is a folder rather than a file.
    v.libraryFolder(std::string("Containers/com.example.FolderMeta/") + RemnantsFinder::kContainerMetadataFile);

    scan();
    std::map<std::string, std::string> reported;
    for (const auto& item : lastItems) reported[item->name()] = item->identifier;
    // Each of these four folders is reported under its own name, because its metadata is empty, a
    // link, a FIFO or a folder.
    std::map<std::string, std::string> expected{{"com.example.EmptyId", "com.example.EmptyId"},
                                                {"com.example.Linked", "com.example.Linked"},
                                                {"com.example.Fifo", "com.example.Fifo"},
                                                {"com.example.FolderMeta", "com.example.FolderMeta"}};
    // Cases whose reportedAs is empty must not appear in the map at all.
    for (const auto& c : cases)
        if (c.reportedAs) expected[c.folder] = *c.reportedAs;
    EXPECT_EQ(reported, expected);
}

// The clock is fixed at now. Each case's folder is set 1000 days old, but a payload file deep
// inside gets the case's time, so lastModified must come from the newest file within. A change
// less than 24 hours old draws a caution; a change exactly one day old does not; a future time
// does. Look-alikes of installed identifiers, by case or by the ligature's Unicode form, are
// cautioned but not owned.
TEST_F(RemnantsTest, EveryRowSaysWhyAndWhenAndWhetherToLookTwice) {
    // day is 24 × 60 × 60 = 86400 seconds.
    const std::int64_t now = 1'780'000'000, day = 24 * 60 * 60;
    clock = now;
    v.app({"/Applications/Installed.app", "com.example.Installed"});
    // Installed under the ligature spelling, so the plain spelling com.example.files is only a
    // look-alike.
    v.app({"/Applications/Files.app", "com.example.\xef\xac\x81les"});  // "fi" written as one ligature
    struct Case {
        std::string folder;  // below ~/Library
        std::int64_t modified;
        std::string identifier;
        bool similar;  // an installed identifier differs only in case or Unicode form
        bool recent;
    };
    const Case cases[] = {
        {"Containers/com.example.Old", now - 430 * day, "com.example.Old", false, false},
        {"Containers/4F0E2C1A-0000-4000-8000-00000000000A", now - 2 * day, "com.example.ByMetadata", false, false},
        {"Caches/com.Example.Installed", now - 90 * day, "com.Example.Installed", true, false},
        {"Containers/com.example.files", now - 90 * day, "com.example.files", true, false},
        {"Containers/com.example.Busy", now - 3600, "com.example.Busy", false, true},
        {"Caches/com.example.Exactly", now - day, "com.example.Exactly", false, false},
        {"Caches/com.example.Future", now + 600, "com.example.Future", false, true},
        {"Caches/com.EXAMPLE.installed", now - 60, "com.EXAMPLE.installed", true, true},
    };
    for (const auto& c : cases) {
        const std::string host = v.libraryFolder(c.folder + "/Data/Library", 100);
        // substr(11) drops the 11 characters of "Containers/", leaving the folder name for
        // containerMetadata. Only this folder gets metadata, so its identifier differs from its
        // name.
        if (c.folder.find("4F0E") != std::string::npos)
            v.containerMetadata(c.folder.substr(11), "com.example.ByMetadata");
        MacVolume::setModified(v.hostHome("Library/" + c.folder), now - 1000 * day);
        // The newest change is deep inside; the folder itself looks old.
        MacVolume::setModified(host + "/payload.bin", c.modified);
    }
    // Every case yields a row: look-alikes are cautioned, never treated as owned.
    ASSERT_EQ(scan().size(), std::size(cases));
    for (const auto& c : cases) {
        // Strips the Containers/ or Caches/ prefix, so "Caches/com.example.Exactly" gives
        // "com.example.Exactly".
        const std::string name = c.folder.substr(c.folder.find('/') + 1);
        auto it = std::find_if(lastItems.begin(), lastItems.end(), [&](const auto& i) { return i->name() == name; });
        ASSERT_NE(it, lastItems.end()) << name;
        const CleanerItem& item = **it;
        EXPECT_EQ(item.identifier, c.identifier) << name;
        // The reason quotes the identifier, which for the metadata case is com.example.ByMetadata
        // rather than the folder name.
        EXPECT_EQ(item.reason, "No installed application has the identifier " + c.identifier);
        EXPECT_EQ(item.lastModified, c.modified) << name;
        const std::string caution = item.caution.value_or("");
        EXPECT_EQ(caution.find("differs only in case or Unicode form") != std::string::npos, c.similar) << name;
        EXPECT_EQ(caution.find("last 24 hours") != std::string::npos, c.recent) << name;
    }
    // The look-alike is named, so that the user can see which application it is.
    auto cached = std::find_if(lastItems.begin(), lastItems.end(), [](const auto& i) { return i->name() == "com.Example.Installed"; });
    EXPECT_NE((*cached)->caution->find("com.example.Installed"), std::string::npos);
}

// Thing.app has a malformed Info.plist and Other Tool.app has none, so both are listed as
// unreadable. Readme.txt is not a bundle and is not listed. Only com.example.Good is read, so it
// alone owns a folder.
TEST_F(RemnantsTest, AnApplicationThatCannotBeReadIsNamedAndItsLikelyDataCautioned) {
    v.app({"/Applications/Good.app", "com.example.Good"});
    v.file("/Applications/Thing.app/Contents/Info.plist", "<?xml version=\"1.0\"?><plist><dict><key>");  // malformed
    v.file("/Applications/Tools/Other Tool.app/Contents/MacOS/tool", "x");                            // no Info.plist
    v.file("/Applications/Tools/Readme.txt", "not an application");
    containers({"com.victim.thing", "com.victim.thingy", "com.example.Good"});
    caches({"com.victim.Other Tool", "org.unrelated.app"});
    auto guard = v.install();
    // Runs the engine itself rather than using scan(), because the finder is needed afterwards for
    // unreadableApplications() and the clock here follows real time.
    auto finder = std::make_shared<RemnantsFinder>();
    // Long after the fixture was written: no caution for a recent change.
    finder->setClock([] { return static_cast<std::int64_t>(std::time(nullptr)) + 30 * 24 * 60 * 60; });
    auto delegate = std::make_shared<testsupport::RecordingDelegate>();
    DiskCleaner engine(finder);
    engine.setDelegate(delegate);
    engine.startSearch();
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedSearches == 1; }));

    std::vector<std::string> unreadable;
    for (const auto& u : finder->unreadableApplications()) unreadable.push_back(u.path);
    std::sort(unreadable.begin(), unreadable.end());
    EXPECT_EQ(unreadable, (std::vector<std::string>{v.host("/Applications/Thing.app"),
                                                    v.host("/Applications/Tools/Other Tool.app")}));
    std::map<std::string, std::string> cautions;
    for (const auto& item : finder->result()->items) cautions[item->name()] = item->caution.value_or("");
    // The bundle whose name the identifier ends with is named; and since the catalogue was
    // read only in part, every row says so: any of them may be what was not read.
    const std::string partly = "Some applications on this volume could not be read: an installed application may own this";
    // com.victim.thing is tied to Thing despite the difference in case, and "Other Tool" matches
    // the last part of its identifier exactly. com.victim.thingy, which merely starts with
    // "thing", gets only the general caution.
    EXPECT_EQ(cautions, (std::map<std::string, std::string>{
                            {"com.victim.thing", "The application Thing could not be read: this may be its data. " + partly},
                            {"com.victim.thingy", partly},
                            {"com.victim.Other Tool",
                             "The application Other Tool could not be read: this may be its data. " + partly},
                            {"org.unrelated.app", partly},
                        }));
}

// The 150 small containers hold files of 1 to 150 bytes. com.gone.Big holds 40 files spread over
// nested folders. The installed application's 5000-byte container is owned, and the link in Caches
// is no row. That gives 150 + 1 = 151 rows. The delegate's recorded counts are checked against
// those rows with countsFault.
TEST_F(RemnantsTest, CountsFollowTheSearchToTheRowsAndTheirSizes) {
    v.app({"/Applications/Installed.app", "com.example.Installed"});
    // Many small remnants, one large one whose walk is shared, an owned folder, a link.
    for (int i = 0; i < 150; ++i)
        v.file(v.home() + "/Library/Containers/com.gone.App" + std::to_string(i) + "/Data/f",
               std::string(static_cast<std::size_t>(i + 1), 'x'));
    for (int i = 0; i < 40; ++i)
        v.file(v.home() + "/Library/Caches/com.gone.Big/" + std::to_string(i) + "/" + std::to_string(i % 7) + "/f",
               std::string(static_cast<std::size_t>(100 + i), 'b'));
    v.file(v.home() + "/Library/Containers/com.example.Installed/Data/f", std::string(5000, 'i'));
    v.link(v.home() + "/Library/Caches/com.gone.Link", v.host("/Applications"));
    const auto rows = scan();
    ASSERT_EQ(rows.size(), 151u);  // a link is no folder of its own
    EXPECT_EQ(testsupport::countsFault(lastCounts, lastItems), "");
}

// Even when there are no rows, the delegate must have received counts that countsFault accepts.
TEST_F(RemnantsTest, ASearchThatFindsNothingStillEndsWithItsCounts) {
    containers({"com.apple.Safari"});
    EXPECT_TRUE(scan().empty());
    EXPECT_EQ(testsupport::countsFault(lastCounts, lastItems), "");
}
