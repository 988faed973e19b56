// The twenty predefined categories, run by the engine over one shared volume.
#include <gtest/gtest.h>

#include <map>

#include "fundora/Path.h"
#include "purgora/engine/DiskCleaner.h"
#include "support/CleanupFolders.h"
#include "support/EngineDriver.h"
#include "support/MacVolume.h"

using namespace purgora;
using testsupport::MacVolume;

namespace {

// Each test gets a volume filled by writeCleanupVolume; an engine built without categories brings
// up the twenty predefined ones at each search.
class PredefinedCategories : public testing::Test {
protected:
    testsupport::MainLoop loop;
    MacVolume v{"ann"};
    std::shared_ptr<testsupport::RecordingDelegate> delegate = std::make_shared<testsupport::RecordingDelegate>();

    void SetUp() override { testsupport::writeCleanupVolume(v); }

    void search(DiskCleaner& engine) {
        engine.setDelegate(delegate);
        const int before = delegate->finishedSearches;
        engine.startSearch();
        // ASSERT_TRUE in a void helper returns only from the helper; the test body itself goes on.
        ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedSearches > before; }));
    }
    void clean(DiskCleaner& engine) {
        // Waits for the count to pass its value from before the call, since the delegate lives
        // across calls.
        const int before = delegate->finishedCleanings;
        engine.startCleaning();
        ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedCleanings > before; }));
    }

    // A path as the reader of the table thinks of it: "~/..." in the home, else the
    // path on the volume.
    std::string shown(const std::string& hostPath) const {
        const std::string home = v.hostHome();
        // Prefix test, since rfind from position 0 only matches at the start: with the home at H,
        // H/Library/Caches/x shows as ~/Library/Caches/x; anything else only loses the volume
        // root, so root/Applications/Editor.app shows as /Applications/Editor.app.
        if (hostPath.rfind(home + "/", 0) == 0) return "~" + hostPath.substr(home.size());
        return hostPath.substr(v.root().size());
    }
    // "name|path|size", and "|suburl,suburl" for items with suburls.
    std::vector<std::string> rows(const CleanerResult& result) const {
        std::vector<std::string> out;
        for (const auto& item : result.items) {
            // Group items have no url, which leaves the middle field empty, as in the crash
            // reports row "Firefox||15|...".
            std::string row = item->name() + "|" + (item->url ? shown(item->url->url.path) : "") + "|" +
                              std::to_string(item->size());
            if (!item->suburls.empty()) {
                row += "|";
                // Suburls are joined with commas after a further bar, in the item's own order.
                for (std::size_t i = 0; i < item->suburls.size(); ++i)
                    row += (i ? "," : "") + shown(item->suburls[i]->url.path);
            }
            out.push_back(row);
        }
        return out;
    }
};

}  // namespace

TEST_F(PredefinedCategories, EachFindsWhatItShouldInOrder) {
    auto guard = v.install();
    DiskCleaner engine;
    search(engine);

    const std::string chrome = "~/Library/Caches/Google/Chrome/Default/";
    const std::string states = "~/Library/Saved Application State/";
    const std::string firefox = "~/Library/Caches/Firefox/Profiles/abc.default";
    const std::string mail = "~/Library/Mail/V10/ACCOUNT/INBOX.mbox/Attachments/1/2/";
    const std::string xcode = "~/Library/Developer/Xcode/";
    // Rows are compared in the order each category lists them, not by size: doc.txt (22) comes
    // before photo.jpg (21). The same folder can appear in two categories, as the one at index 4
    // does again in User Caches.
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"Maps Cache",
         {"tiles|~/Library/Containers/com.apple.Maps/Data/Library/Caches/tiles|100",
          "Suggestions|~/Library/Caches/com.apple.Maps.Suggestions|20"}},
        {"Music Cache",
         {"Cache.db|~/Library/Caches/com.apple.Music/Cache.db|40",
          "fsCachedData|~/Library/Caches/com.apple.Music/fsCachedData|30",
          "Album Artwork Cache|~/Music/iTunes/Album Artwork|50"}},
        {"TV Cache", {"Cache.db|~/Library/Caches/com.apple.TV/Cache.db|60"}},
        {"Saved Application States",
         {"Editor|" + states + "com.example.Editor.savedState|70",
          "org.gone.Tool|" + states + "org.gone.Tool.savedState|80"}},
        {"Brave Browser", {"BraveBrowser|~/Library/Caches/BraveBrowser|90"}},
        {"Google Chrome",
         {"Cache|" + chrome + "Cache|11", "Code Cache|" + chrome + "Code Cache|12",
          "Storage|" + chrome + "Storage|14"}},
        {"Crash Reports",
         {"Firefox||15|~/Library/Application Support/Firefox/Crash Reports",
          "Tool_2024-01-01.plist|~/Library/Application Support/CrashReporter/Tool_2024-01-01.plist|16"}},
        {"FaceTime Cache", {"f|~/Library/Containers/com.apple.FaceTime/Data/Library/Caches/f|17"}},
        {"Firefox",
         {"abc.default|" + firefox + "|18"}},
        {"Mail Attachments",
         {"ABC-123|~/Library/Containers/com.apple.mail/Data/Library/Mail Downloads/ABC-123|19",
          "doc.txt|" + mail + "doc.txt|22", "photo.jpg|" + mail + "photo.jpg|21"}},
        {"Messages Cache", {"m|~/Library/Containers/com.apple.MobileSMS/Data/Library/Caches/m|23"}},
        {"Messenger Cache", {"m|~/Library/Containers/com.facebook.archon/Data/Library/Caches/m|24"}},
        {"Old Application Versions", {"1.0|/Applications/Editor.app/Contents/Versions/1.0|25"}},
        {"Trash", {"old.txt|~/.Trash/old.txt|27"}},
        {"Safari", {"Cache.db|~/Library/Caches/com.apple.Safari/Cache.db|28"}},
        {"Spotify Cache",
         {"Browser|~/Library/Caches/com.spotify.client/Browser|31",
          "Data|~/Library/Caches/com.spotify.client/Data|29",
          "com.spotify.installer|~/Library/Caches/com.spotify.installer|33"}},
        {"Thunderbird", {"Thunderbird|~/Library/Caches/Thunderbird|34"}},
        {"User Caches",
         {"BraveBrowser|~/Library/Caches/BraveBrowser|90", "Firefox|~/Library/Caches/Firefox|18",
          "Google|~/Library/Caches/Google|50", "Editor Cache|~/Library/Caches/com.example.Editor|35",
          "org.gone.Tool|~/Library/Caches/org.gone.Tool|36"}},
        {"WhatsApp Cache",
         {"Cache|~/Library/Containers/desktop.WhatsApp/Data/Library/Application Support/WhatsApp/Cache|38"}},
        {"Xcode",
         {"Derived Data||39|" + xcode + "DerivedData/App-abc/Build",
          "iOS Device Support||41|" + xcode + "iOS DeviceSupport/17.0 (21A329)",
          "Archives||42|" + xcode + "Archives/2024-01-01/App.xcarchive"}},
    };

    const auto& categories = engine.categories();
    // Twenty categories in this fixed order; the later tests reach them by index.
    ASSERT_EQ(categories.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto& result = *categories[i]->result();
        EXPECT_EQ(result.name(), expected[i].first);
        EXPECT_EQ(rows(result), expected[i].second) << expected[i].first;
        EXPECT_TRUE(result.description && !result.description->empty()) << expected[i].first;
        // Only the first category is special.
        EXPECT_EQ(categories[i]->isSpecial(), i == 0) << expected[i].first;
        for (const auto& item : result.items) {
            // Every item starts unselected and without a custom severity.
            EXPECT_FALSE(item->selected);
            EXPECT_FALSE(item->customSeverity.has_value());
        }
    }
    // Items of installed applications show the application's icon; group items theirs.
    EXPECT_TRUE(categories[3]->result()->items[0]->alternateIcon.has_value());
    EXPECT_FALSE(categories[3]->result()->items[1]->alternateIcon.has_value());
    // The last category's second and third items are groups with their own symbols.
    EXPECT_EQ(categories[19]->result()->items[1]->alternateIcon, Image::symbol("iphone"));
    EXPECT_EQ(categories[19]->result()->items[2]->alternateIcon, Image::symbol("archivebox"));
}

TEST_F(PredefinedCategories, FreshInstancesAtEverySearch) {
    auto guard = v.install();
    DiskCleaner engine;
    // No categories exist before the first search.
    EXPECT_TRUE(engine.categories().empty());
    search(engine);
    const auto first = engine.categories();
    search(engine);
    ASSERT_EQ(engine.categories().size(), 20u);
    for (std::size_t i = 0; i < first.size(); ++i) {
        // A new search replaces every category with a new instance holding the same number of
        // items, so rows are not appended to the old results.
        EXPECT_NE(engine.categories()[i], first[i]);
        // Not listed twice: the new instance started empty.
        EXPECT_EQ(engine.categories()[i]->result()->items.size(), first[i]->result()->items.size());
    }
    // An empty string stands for a category without a bundle identifier, through value_or.
    const std::map<std::size_t, std::string> identifiers = {
        {0, "com.apple.Maps"},     {1, "com.apple.Music"},         {2, "com.apple.TV"},
        {3, ""},                   {4, "com.brave.Browser"},       {5, "com.google.Chrome"},
        {6, ""},                   {7, "com.apple.FaceTime"},      {8, "org.mozilla.firefox"},
        {9, "com.apple.mail"},     {10, "com.apple.MobileSMS"},    {11, "com.facebook.archon"},
        {12, ""},                  {13, ""},                       {14, "com.apple.Safari"},
        {15, "com.spotify.client"}, {16, "org.mozilla.thunderbird"}, {17, ""},
        {18, "desktop.WhatsApp"},  {19, "com.apple.dt.Xcode"},
    };
    for (const auto& [i, id] : identifiers)
        EXPECT_EQ(engine.categories()[i]->bundleIdentifier().value_or(""), id) << i;
}

TEST_F(PredefinedCategories, CleaningSelectedItemsRemovesExactlyThose) {
    auto guard = v.install();
    DiskCleaner engine;
    search(engine);
    const auto& c = engine.categories();
    // One entry item, a group item, a renamed item and a file found deep in Mail.
    auto trashItem = c[13]->result()->items[0];
    // The archives item is a group without a url; what it deletes is its first suburl.
    auto xcodeArchives = c[19]->result()->items[2];
    // Shown as Suggestions, though its folder is com.apple.Maps.Suggestions.
    auto suggestions = c[0]->result()->items[1];
    auto photo = c[9]->result()->items[2];
    for (const auto& item : {trashItem, xcodeArchives, suggestions, photo}) item->selected = true;
    const auto chosen = std::vector<std::string>{trashItem->url->url.path, xcodeArchives->suburls[0]->url.path,
                                                 suggestions->url->url.path, photo->url->url.path};

    // Everything else that is on the volume now, to prove it is still there afterwards.
    std::vector<std::string> others;
    // Every unselected item's path and suburls must survive, including folders shown by two
    // categories.
    for (const auto& category : c)
        for (const auto& item : category->result()->items) {
            if (item->selected) continue;
            if (item->url) others.push_back(item->url->url.path);
            for (const auto& sub : item->suburls) others.push_back(sub->url.path);
        }
    clean(engine);

    for (const auto& path : chosen) EXPECT_FALSE(fundora::Path::exists(fundora::Url(path))) << path;
    for (const auto& path : others) EXPECT_TRUE(fundora::Path::exists(fundora::Url(path))) << path;
    // No failures: each chosen path was deleted as scanned.
    EXPECT_TRUE(engine.lastCleaningFailures().empty());
    // The Trash category is now empty and left the list; the others kept their remaining items.
    EXPECT_EQ(engine.categories().size(), 19u);
    for (const auto& category : engine.categories()) EXPECT_NE(category->result()->name(), "Trash");

    // A new search brings back all twenty at their usual indexes, the empty Trash included; index
    // 19 goes from 3 items to 2, index 0 from 2 to 1 and index 9 from 3 to 2.
    search(engine);
    EXPECT_EQ(engine.categories()[13]->result()->items.size(), 0u);
    EXPECT_EQ(engine.categories()[19]->result()->items.size(), 2u);  // no archives group any more
    EXPECT_EQ(engine.categories()[0]->result()->items.size(), 1u);
    EXPECT_EQ(engine.categories()[9]->result()->items.size(), 2u);
}
