// Edge cases of the cleanup categories, one volume per case.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "purgora/finders/AppleAppFinders.h"
#include "purgora/finders/ApplicationStatesFinder.h"
#include "purgora/finders/BrowserFinders.h"
#include "purgora/finders/CrashesFinder.h"
#include "purgora/finders/MessagingAndMediaFinders.h"
#include "purgora/finders/OldVersionsFinder.h"
#include "purgora/finders/RecycleBinFinder.h"
#include "purgora/finders/UserCacheFinder.h"
#include "purgora/finders/WhatsAppFinder.h"
#include "purgora/finders/XcodeFinder.h"
#include "support/CleanupFolders.h"
#include "support/MacVolume.h"

using namespace purgora;
using testsupport::CleanupFolder;
using testsupport::MacVolume;
using testsupport::put;

namespace {

// Each test gets a fresh volume with one home, for "ann". The helpers install that volume, run a
// finder on it and turn the result into strings, so that a whole result can be compared with one
// EXPECT_EQ.
class FinderEdgeCases : public testing::Test {
protected:
    MacVolume v{"ann"};

    // Runs `searches` searches on one finder and returns "name|path below the home|size"
    // per item (group items: "name||size|first suburl").
    template <typename Finder>
    std::vector<std::string> rows(int searches = 1) {
        // The guard stays alive until the rows are built, so the finder is created and searched
        // while this volume is installed.
        auto guard = v.install();
        Finder finder;
        // Searches on the same finder add to its result; SearchingTwiceWithoutEmptyingListsTwice
        // relies on this.
        for (int i = 0; i < searches; ++i) finder.search();
        return rowsOf(*finder.result());
    }
    std::vector<std::string> rowsOf(const CleanerResult& result) const {
        std::vector<std::string> out;
        const std::string home = v.hostHome() + "/";
        // A path in the home is shown without the home prefix, for example ".Trash/x". Any other
        // path only loses the volume root, so an application shows as "/Applications/...".
        auto shown = [&](std::string path) {
            if (path.rfind(home, 0) == 0) return path.substr(home.size());
            return path.substr(v.root().size());
        };
        for (const auto& item : result.items) {
            // An item without a url leaves the middle field empty, as the group rows "Derived
            // Data||9|..." show.
            std::string row = item->name() + "|" + (item->url ? shown(item->url->url.path) : "") + "|" +
                              std::to_string(item->size());
            // Only the first suburl is shown, so a group row names one member, not all of them.
            if (!item->suburls.empty()) row += "|" + shown(item->suburls.front()->url.path);
            out.push_back(row);
        }
        return out;
    }
    // The content is `bytes` copies of 'x', so the item sizes in the expectations equal the byte
    // counts given here.
    void file(const std::string& relativeToHome, std::size_t bytes) {
        v.file(v.home() + "/" + relativeToHome, std::string(bytes, 'x'));
    }
};

}  // namespace

TEST_F(FinderEdgeCases, WhatsAppOffersMatchedFoldersWholeAndSkipsHiddenAndPackages) {
    const std::string base = "Library/Containers/desktop.WhatsApp/Data/Library/Application Support/";
    file(base + "WhatsApp/Cache/data_1", 10);
    file(base + "WhatsApp/Cache/Cache/inner", 3);           // a match inside a match
    file(base + "WhatsApp/voip_crash_log.txt", 7);
    file(base + "WhatsApp/.Cookies", 5);                    // hidden: never an item
    file(base + "WhatsApp/.hidden/Cookies", 5);             // below a hidden folder
    file(base + "WhatsApp/Helper.app/Contents/Cache", 5);   // inside a package
    file(base + "WhatsApp/cache", 2);                       // case differs
    file(base + "Preferences/x", 1);
    // Cache is 13 bytes, 10 + 3, because the nested Cache is counted inside its parent and is not
    // listed on its own. The hidden entries, the package and the lowercase "cache" give no rows.
    EXPECT_EQ(rows<WhatsAppFinder>(),
              (std::vector<std::string>{
                  "Preferences|" + base + "Preferences|1",
                  "Cache|" + base + "WhatsApp/Cache|13",  // with the Cache inside it, counted once
                  "voip_crash_log.txt|" + base + "WhatsApp/voip_crash_log.txt|7",
              }));
}

TEST_F(FinderEdgeCases, WhatsAppWithoutItsContainerFindsNothing) {
    // With no WhatsApp container the result is empty, but the finder's identity and its 16 names
    // to match do not depend on the volume.
    EXPECT_TRUE(rows<WhatsAppFinder>().empty());
    auto guard = v.install();
    WhatsAppFinder finder;
    EXPECT_EQ(finder.bundleIdentifier(), "desktop.WhatsApp");
    EXPECT_FALSE(finder.isSpecial());
    EXPECT_EQ(finder.result()->name(), "WhatsApp Cache");
    EXPECT_EQ(finder.filesAndDirectories.size(), 16u);
}

TEST_F(FinderEdgeCases, ChromeOffersAMatchWholeAndNeverAMatchInsideIt) {
    put(v, CleanupFolder::chromeCache, "Default/Cache/Cache_Data/a", 4);
    // With a single match the row is 4 bytes.
    EXPECT_EQ(rows<ChromeFinder>(),
              (std::vector<std::string>{"Cache|Library/Caches/Google/Chrome/Default/Cache|4"}));
    put(v, CleanupFolder::chromeCache, "Default/Cache/Cache/b", 2);
    put(v, CleanupFolder::chromeCache, "Default/.Cache/c", 2);
    put(v, CleanupFolder::chromeCache, "Default/Code cache/d", 2);  // case differs
    // The total rises only to 6 = 4 + 2. The nested Cache/b is counted inside the outer match,
    // while ".Cache" and "Code cache" sit beside it and match nothing.
    EXPECT_EQ(rows<ChromeFinder>(),
              (std::vector<std::string>{"Cache|Library/Caches/Google/Chrome/Default/Cache|6"}));
}

TEST_F(FinderEdgeCases, NamesMatchUnderCanonicalEquivalence) {
    // A state folder written with a combining accent belongs to the application whose
    // name is written composed, and a cache folder likewise to its identifier.
    v.app({"/Applications/Caf\xc3\xa9.app", "com.example.caf\xc3\xa9"});
    put(v, CleanupFolder::savedStates, "Cafe\xcc\x81.savedState/w", 1);
    put(v, CleanupFolder::caches, "com.example.cafe\xcc\x81/c", 1);
    ASSERT_EQ(rows<ApplicationStatesFinder>().size(), 1u);
    // The first 6 bytes are "Caf", the 2-byte composed é and "|". The row therefore uses the
    // application's composed spelling, not the decomposed folder name.
    EXPECT_EQ(rows<ApplicationStatesFinder>()[0].substr(0, 6), "Caf\xc3\xa9|");
    ASSERT_EQ(rows<UserCacheFinder>().size(), 1u);
    // The 12 bytes are "Caf" (3), é (2), " Cache" (6) and "|" (1).
    EXPECT_EQ(rows<UserCacheFinder>()[0].substr(0, 12), "Caf\xc3\xa9 Cache|");
}

TEST_F(FinderEdgeCases, FirefoxOffersEachProfileCacheOnceWithAllItHolds) {
    put(v, CleanupFolder::firefoxProfiles, "p.default/cache2/x", 9);
    put(v, CleanupFolder::firefoxProfiles, "p.default/.parentlock", 1);
    put(v, CleanupFolder::firefoxProfiles, "p.default/Thing.app/Contents/inner", 3);  // a package: not entered
    put(v, CleanupFolder::firefoxProfiles, "q.other/startupCache/s", 4);
    // The category's total is what deleting it frees: 13 + 4 bytes, not each level again.
    EXPECT_EQ(rows<FirefoxFinder>(), (std::vector<std::string>{
                                         "p.default|Library/Caches/Firefox/Profiles/p.default|13",
                                         "q.other|Library/Caches/Firefox/Profiles/q.other|4",
                                     }));
}

TEST_F(FinderEdgeCases, SpotifyKeepsOnlyBrowserAndDataUnlessAFolderAboveIsNamedSo) {
    put(v, CleanupFolder::spotifyCache, "Data/d", 1);
    put(v, CleanupFolder::spotifyCache, "Browser/b", 2);
    put(v, CleanupFolder::spotifyCache, "Storage/s", 4);
    put(v, CleanupFolder::spotifyCache, "data/x", 4);  // case differs
    v.file(v.home() + "/Library/Caches/com.spotify.installer", "a file, not a folder");
    // Only Browser and Data are kept. Storage and the lowercase "data" are dropped, and the
    // installer path is a file, so it gives nothing.
    EXPECT_EQ(rows<SpotifyFinder>(), (std::vector<std::string>{
                                         "Browser|Library/Caches/com.spotify.client/Browser|2",
                                         "Data|Library/Caches/com.spotify.client/Data|1",
                                     }));

    // A home named Data puts "Data" in every entry's path: every entry is kept.
    MacVolume data{"Data"};
    // With a home named "Data", Storage passes the name test and the installer folder is offered
    // as one 5-byte item.
    put(data, CleanupFolder::spotifyCache, "Storage/s", 4);
    put(data, CleanupFolder::spotifyInstaller, "i", 5);
    auto guard = data.install();
    SpotifyFinder finder;
    finder.search();
    ASSERT_EQ(finder.result()->items.size(), 2u);
    EXPECT_EQ(finder.result()->items[0]->name(), "Storage");
    EXPECT_EQ(finder.result()->items[1]->name(), "com.spotify.installer");
}

TEST_F(FinderEdgeCases, SpotifyJudgesThePathOnTheVolumeNotWhereItIsMounted) {
    testsupport::TempDir dir;
    const std::string root = dir.path() + "/Data";  // the volume is mounted at .../Data
    MacVolume mounted(root, "ann");
    put(mounted, CleanupFolder::spotifyCache, "Storage/s", 4);
    auto guard = mounted.install();
    SpotifyFinder finder;
    finder.search();
    // The mount point's own path contains "/Data", yet Storage is still dropped. The name test
    // therefore looks only at the part of the path inside the volume.
    EXPECT_TRUE(finder.result()->items.empty());
}

TEST_F(FinderEdgeCases, BraveAndThunderbirdNeedAFolder) {
    v.file(v.home() + "/Library/Caches/BraveBrowser", "file");
    v.file(v.home() + "/Library/Caches/Thunderbird", "file");
    // These caches exist only as plain files here, and neither finder offers a file in place of
    // its folder.
    EXPECT_TRUE(rows<BraveFinder>().empty());
    EXPECT_TRUE(rows<ThunderbirdFinder>().empty());
}

TEST_F(FinderEdgeCases, MapsListsItsContainersCachesThenSuggestions) {
    const std::string caches = "Library/Containers/com.apple.Maps/Data/Library/Caches/";
    for (auto name : {"a", "b", "c"}) put(v, CleanupFolder::mapsContainer, "Data/Library/Caches/" + std::string(name) + "/f", 1);
    put(v, CleanupFolder::mapsContainer, "Data/Library/Caches/.hidden", 1);
    // The application's own data, in its container beside the caches: never offered.
    put(v, CleanupFolder::mapsContainer, "Data/Library/Preferences/com.apple.Maps.plist", 7);
    put(v, CleanupFolder::mapsContainer, "Data/Documents/Favourites", 7);
    put(v, CleanupFolder::mapsContainer, "top-level", 7);
    v.file(v.home() + "/Library/Caches/com.apple.Maps.Suggestions", "12345");  // a file counts too
    // Only the three visible cache folders, 1 byte each, and the 5-byte Suggestions file are rows.
    // The hidden file, the preferences, the documents and the top-level file are left out.
    EXPECT_EQ(rows<AppleMapsFinder>(), (std::vector<std::string>{
                                           "a|" + caches + "a|1",
                                           "b|" + caches + "b|1",
                                           "c|" + caches + "c|1",
                                           "Suggestions|Library/Caches/com.apple.Maps.Suggestions|5",
                                       }));
}

TEST_F(FinderEdgeCases, ContainerCachesNeverOfferTheApplicationsData) {
    struct Case {
        CleanupFolder container;
        std::function<std::vector<std::string>()> search;
    };
    const Case cases[] = {
        {CleanupFolder::faceTimeContainer, [&] { return rows<FaceTimeFinder>(); }},
        {CleanupFolder::messagesContainer, [&] { return rows<MessagesFinder>(); }},
        {CleanupFolder::messengerContainer, [&] { return rows<MessengerFinder>(); }},
    };
    // All three cases share one volume; each case writes into its own container, so the earlier
    // cases do not change the later ones.
    for (const auto& c : cases) {
        const std::string container = testsupport::homeRelativePath(c.container);
        put(v, c.container, "Data/Library/Preferences/p.plist", 3);
        put(v, c.container, "Data/Documents/d", 3);
        // A container with only preferences and documents gives no rows.
        EXPECT_TRUE(c.search().empty()) << container;
        put(v, c.container, "Data/Library/Caches/cache.db", 4);
        // Once a Caches folder exists, its one 4-byte file is the only row.
        EXPECT_EQ(c.search(), (std::vector<std::string>{"cache.db|" + container + "/Data/Library/Caches/cache.db|4"}))
            << container;
    }
}

TEST_F(FinderEdgeCases, SearchingTwiceWithoutEmptyingListsTwice) {
    put(v, CleanupFolder::tvCache, "Cache.db", 3);
    // The second search adds the same item again instead of replacing the first result.
    EXPECT_EQ(rows<AppleTvFinder>(2), (std::vector<std::string>{"Cache.db|Library/Caches/com.apple.TV/Cache.db|3",
                                                                "Cache.db|Library/Caches/com.apple.TV/Cache.db|3"}));
}

TEST_F(FinderEdgeCases, MailListsEachAttachmentFileOnce) {
    put(v, CleanupFolder::mail, "V10/A/INBOX.mbox/Attachments/7/Attachments/inner.pdf", 5);  // nested
    put(v, CleanupFolder::mail, "V10/A/INBOX.mbox/Attachments/7/outer.pdf", 6);
    put(v, CleanupFolder::mail, "V10/A/INBOX.mbox/Messages/1.emlx", 7);
    // Both PDFs are listed as separate files, including the one in an Attachments folder nested
    // inside another. The message file outside Attachments is not listed.
    EXPECT_EQ(rows<MailAttachmentsFinder>(),
              (std::vector<std::string>{
                  "inner.pdf|Library/Mail/V10/A/INBOX.mbox/Attachments/7/Attachments/inner.pdf|5",
                  "outer.pdf|Library/Mail/V10/A/INBOX.mbox/Attachments/7/outer.pdf|6",
              }));
}

TEST_F(FinderEdgeCases, XcodeGroupsOnlyWhenNotEmptyAndOnlyWithABuiltApplication) {
    testsupport::derivedDataProject(v, "Lib-abc", false, 5);
    v.folder(v.home() + "/Library/Developer/Xcode/iOS DeviceSupport");
    put(v, CleanupFolder::archives, "2023/Old.xcarchive", 7);  // archives are folders: a file is not one
    // The project created with false, the empty device support folder and an .xcarchive that is a
    // plain file give no groups at all.
    EXPECT_TRUE(rows<XcodeFinder>().empty());

    testsupport::derivedDataProject(v, "App-def", true, 9);
    put(v, CleanupFolder::deviceSupport, "17.0/s", 2);
    put(v, CleanupFolder::deviceSupport, ".hidden/s", 2);
    put(v, CleanupFolder::archives, "2024-01-01/App 1.xcarchive/Info.plist", 3);
    put(v, CleanupFolder::archives, "2024-01-01/App 1.xcarchive/Products/Applications/App.app/App", 8);
    put(v, CleanupFolder::archives, "2024-01-02/App 2.xcarchive/Info.plist", 5);
    auto guard = v.install();
    XcodeFinder finder;
    finder.search();
    // Derived Data lists only App-def (9 bytes). Device Support is 2 bytes because the hidden
    // folder is skipped. Archives is 16 = 3 + 8 + 5 over the two .xcarchive folders.
    EXPECT_EQ(rowsOf(*finder.result()), (std::vector<std::string>{
                                            "Derived Data||9|Library/Developer/Xcode/DerivedData/App-def/Build",
                                            "iOS Device Support||2|Library/Developer/Xcode/iOS DeviceSupport/17.0",
                                            "Archives||16|Library/Developer/Xcode/Archives/2024-01-01/App 1.xcarchive",
                                        }));
    // Each archive once, whole: nothing inside one is an archive of its own.
    ASSERT_EQ(finder.result()->items.size(), 3u);
    // The Archives group's two suburls are the two .xcarchive folders, not the files inside them.
    EXPECT_EQ(finder.result()->items[2]->suburls.size(), 2u);
}

TEST_F(FinderEdgeCases, OldVersionsSkipTheCurrentOne) {
    testsupport::appWithVersions(v, "/Applications/Two.app", "com.example.Two", "2.0", {"1.0", "2.0"}, 3);
    testsupport::appWithVersions(v, "/Applications/Patch.app", "com.example.Patch", "2.0.1", {"2.0"}, 4);
    // A registered version "1" with a stored 0.9 would differ from the current version, so an
    // omitted row here can come only from the missing version string.
    testsupport::appWithVersions(v, "/Applications/NoVersion.app", "com.example.None", "1", {"0.9"}, 5);
    // Without a version string the application is passed over.
    v.app({"/Applications/NoVersion.app", "com.example.None"});
    // Two's 2.0 is the current version and is skipped. Patch's 2.0 is kept because it differs from
    // 2.0.1, even though it is a prefix of it.
    EXPECT_EQ(rows<OldVersionsFinder>(), (std::vector<std::string>{
                                             "2.0|/Applications/Patch.app/Contents/Versions/2.0|4",
                                             "1.0|/Applications/Two.app/Contents/Versions/1.0|3",
                                         }));
}

TEST_F(FinderEdgeCases, UserCachesPassOverFilesBlacklistedNamesAndSystemToolkit) {
    v.app({"/Applications/Editor.app", "com.example.Editor"});
    put(v, CleanupFolder::caches, "com.example.Editor/c", 3);
    put(v, CleanupFolder::caches, "com.apple.Music.Widget/c", 3);   // begins with a blacklisted name
    put(v, CleanupFolder::caches, "com.apple.music/c", 2);          // lower case: not blacklisted
    put(v, CleanupFolder::caches, "Thunderbird Beta/c", 3);
    put(v, CleanupFolder::caches, "com.vendor.systemtoolkit/c", 3);
    put(v, CleanupFolder::caches, "plain.db", 3);
    // "linked" is a link to the Editor cache. It must not become a second row, or the same bytes
    // would be offered twice.
    v.link(v.home() + "/Library/Caches/linked", v.hostHome("Library/Caches/com.example.Editor"));
    // Editor's cache is named after its application. The lowercase Music cache keeps its folder
    // name. The blacklisted prefixes, the system toolkit folder and the plain file give no rows.
    EXPECT_EQ(rows<UserCacheFinder>(), (std::vector<std::string>{
                                           "com.apple.music|Library/Caches/com.apple.music|2",
                                           "Editor Cache|Library/Caches/com.example.Editor|3",
                                       }));
}

TEST_F(FinderEdgeCases, SavedStatesNamedAfterTheirApplication) {
    v.app({"/Applications/Editor.app", "com.example.Editor"});
    v.app({"/Applications/Relikto.app", "com.relikto.Relikto"});
    put(v, CleanupFolder::savedStates, "com.example.Editor.savedState/w", 1);
    put(v, CleanupFolder::savedStates, "com.relikto.Relikto.savedState/w", 1);
    put(v, CleanupFolder::savedStates, "Editor/w", 1);           // no ending: the whole name, matched by name
    put(v, CleanupFolder::savedStates, "org.gone.App.savedState/w", 1);
    const std::string base = "Library/Saved Application State/";
    // A folder without the .savedState ending is matched by its whole name. A state with no
    // installed application is named after its identifier, with the ending removed.
    EXPECT_EQ(rows<ApplicationStatesFinder>(), (std::vector<std::string>{
                                                   "Editor|" + base + "Editor|1",
                                                   "Editor|" + base + "com.example.Editor.savedState|1",
                                                   "Relikto|" + base + "com.relikto.Relikto.savedState|1",
                                                   "org.gone.App|" + base + "org.gone.App.savedState|1",
                                               }));
    // The running application's own identifier matches nothing: its state keeps the derived name.
    auto context = v.context();
    context.bundleIdentifier = "com.relikto.Relikto";
    // The context now reports Relikto's own identifier as the running application, and the guard
    // keeps it in force for this search.
    testsupport::ContextGuard guard(context);
    ApplicationStatesFinder finder;
    finder.search();
    // Relikto's state is row 2 as in the list above, but now it keeps its identifier as its name
    // and has no application icon.
    EXPECT_EQ(finder.result()->items[2]->name(), "com.relikto.Relikto");
    EXPECT_FALSE(finder.result()->items[2]->alternateIcon.has_value());
    // Other applications are still matched, so row 1 is named Editor as before.
    EXPECT_EQ(finder.result()->items[1]->name(), "Editor");
}

TEST_F(FinderEdgeCases, CrashesWithOnlyAFirefoxFolder) {
    put(v, CleanupFolder::firefoxCrashes, "r", 4);
    put(v, CleanupFolder::crashReporter, "a.plist", 1);
    put(v, CleanupFolder::crashReporter, "b.plist", 2);
    // Firefox's crash folder becomes one 4-byte group whose first suburl is the folder itself,
    // while each CrashReporter file is its own item.
    EXPECT_EQ(rows<CrashesFinder>(), (std::vector<std::string>{
                                         "Firefox||4|Library/Application Support/Firefox/Crash Reports",
                                         "a.plist|Library/Application Support/CrashReporter/a.plist|1",
                                         "b.plist|Library/Application Support/CrashReporter/b.plist|2",
                                     }));
}

TEST_F(FinderEdgeCases, TrashIsInTheHomeAndHiddenEntriesStayOut) {
    put(v, CleanupFolder::trash, ".DS_Store", 6);
    put(v, CleanupFolder::trash, ".hidden-folder/x", 6);
    v.file(v.home() + "/Library/.Trash/elsewhere", "x");
    // Hidden entries in the Trash and a ".Trash" under Library give no rows, so the result is
    // empty.
    EXPECT_TRUE(rows<RecycleBinFinder>().empty());
    put(v, CleanupFolder::trash, "Old Report.pdf", 8);
    // A visible file in the home's Trash is offered, and its path is shown relative to the home.
    EXPECT_EQ(rows<RecycleBinFinder>(), (std::vector<std::string>{"Old Report.pdf|.Trash/Old Report.pdf|8"}));
}

TEST_F(FinderEdgeCases, AStoppedSearchAppendsNothing) {
    put(v, CleanupFolder::firefoxProfiles, "p/x", 1);
    put(v, CleanupFolder::trash, "t", 1);
    auto guard = v.install();
    std::stop_source stop;
    // The stop is requested before any search starts, so both searches must return with their
    // results still empty.
    stop.request_stop();
    FirefoxFinder firefox;
    RecycleBinFinder trash;
    for (IDiskCleanerCategory* category : std::initializer_list<IDiskCleanerCategory*>{&firefox, &trash}) {
        // The token is set through the shared category interface, so the check covers both a
        // profile finder and the Trash finder in the same way.
        category->setStopToken(stop.get_token());
        category->search();
        EXPECT_TRUE(category->result()->items.empty());
    }
}

TEST_F(FinderEdgeCases, AStartFolderThatIsALinkListsNothing) {
    // A category's own folder replaced by a link to the volume root, to the folder above
    // it or to the folder holding it: following it would offer the volume, the home or
    // the Library (and cleaning would delete them).
    auto count = []<typename Finder>(const MacVolume& w) {
        auto guard = w.install();
        Finder finder;
        finder.search();
        return finder.result()->items.size();
    };
    struct Case {
        std::string folder;  // below the home
        std::function<std::size_t(const MacVolume&)> search;
    };
    const Case cases[] = {
        {".Trash", [&](const MacVolume& w) { return count.operator()<RecycleBinFinder>(w); }},
        {"Library/Containers/com.apple.Maps/Data/Library/Caches",
         [&](const MacVolume& w) { return count.operator()<AppleMapsFinder>(w); }},
        {"Library/Saved Application State", [&](const MacVolume& w) { return count.operator()<ApplicationStatesFinder>(w); }},
        {"Library/Application Support/CrashReporter", [&](const MacVolume& w) { return count.operator()<CrashesFinder>(w); }},
        {"Library/Caches/Firefox/Profiles", [&](const MacVolume& w) { return count.operator()<FirefoxFinder>(w); }},
        {"Library/Caches/com.apple.Safari", [&](const MacVolume& w) { return count.operator()<SafariFinder>(w); }},
        {"Library/Caches/Google/Chrome", [&](const MacVolume& w) { return count.operator()<ChromeFinder>(w); }},
        {"Library/Caches", [&](const MacVolume& w) { return count.operator()<UserCacheFinder>(w); }},
        {"Library/Developer/Xcode/Archives", [&](const MacVolume& w) { return count.operator()<XcodeFinder>(w); }},
    };
    for (const auto& c : cases)
        for (const std::string target : {"/", "..", "."}) {
            // Every case and target gets a new volume, because the link below replaces a real
            // folder.
            MacVolume w{"ann"};
            w.app({"/Applications/Editor.app", "com.example.Editor"});
            // Decoy files named Cache in Documents and Preferences, and an archive at the volume
            // root, give a followed link something to find, so a count of zero shows the link was
            // not followed.
            w.file(w.home() + "/Documents/Cache", "x");
            w.file(w.home() + "/Library/Preferences/Cache", "x");
            w.file("/Cache/x.xcarchive/Info.plist", "x");
            // The real folder is removed first so that the link can take its place.
            std::filesystem::remove_all(w.hostHome(c.folder));
            w.link(w.home() + "/" + c.folder, target);
            // Each of the three targets ("/", ".." and ".") must give zero items, even though
            // following the link would reach the decoys above.
            EXPECT_EQ(c.search(w), 0u) << c.folder << " -> " << target;
        }
}
