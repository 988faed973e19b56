/*
 * Runs each privacy category on a mock Mac volume and checks the CleanerResult it builds. Items
 * carry details from table row counts or from property-list array lengths, or list the files of a
 * group as sub-urls. search<Category>() builds a fresh category, runs its search and returns the
 * result, and details() and suburls() flatten items into strings that are compared in order. The
 * last test drives the whole engine: it waits on the delegate for the search, selects items, then
 * waits for the cleaning and checks that only the selected files and their journals or companions
 * are gone.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "purgora/privacy/ArchiveProtectors.h"
#include "purgora/privacy/ChromeBrowserCollector.h"
#include "purgora/privacy/ChromiumProtectors.h"
#include "purgora/privacy/FirefoxProtector.h"
#include "purgora/privacy/PrivacyCategories.h"
#include "purgora/privacy/PrivacyProtector.h"
#include "purgora/privacy/RecentItemsProtector.h"
#include "purgora/privacy/SafariProtector.h"
#include "purgora/privacy/WhatsAppProtector.h"
#include "support/BrowserTraces.h"
#include "support/EngineDriver.h"
#include "support/MacVolume.h"

using namespace purgora;
using fundora::Url;
using testsupport::MacVolume;
using testsupport::TraceDb;

namespace {

// lstat, so a link or a dangling link also counts as existing.
bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// "NAME=value" for each detail; "NAME:text" for text details.
std::vector<std::string> details(const CleanerItem& item) {
    std::vector<std::string> out;
    // value() is optional. Details without a number show their text, as in the "0 B" of an empty
    // folder.
    for (const auto& d : item.details)
        out.push_back(d->value() ? d->name() + "=" + std::to_string(*d->value()) : d->name() + ":" + d->detail());
    return out;
}

// Only the last path component is kept, since the folder is the same for every file in a group.
std::vector<std::string> suburls(const CleanerItem& item) {
    std::vector<std::string> out;
    for (const auto& s : item.suburls) out.push_back(s->url.lastPathComponent());
    return out;
}

class PrivacyCategoriesTest : public testing::Test {
protected:
    MacVolume volume;
    testsupport::ContextGuard guard = volume.install();

    std::string support(const std::string& relative) { return volume.hostHome("Library/Application Support/" + relative); }
    std::string safari(const std::string& name) { return volume.hostHome("Library/Safari/" + name); }
    // A new category on every call, so no result carries over from an earlier search in the same
    // test.
    template <typename Category>
    std::shared_ptr<CleanerResult> search() {
        Category category;
        category.search();
        return category.result();
    }
};

}  // namespace

TEST_F(PrivacyCategoriesTest, ChromiumCollectionCountsEachKindOfDatabase) {
    const std::string chrome = support("Google/Chrome");
    testsupport::traceDatabase(chrome + "/Default/History", TraceDb::chromiumHistory, {{"urls", 3}, {"visits", 5}});
    testsupport::traceDatabase(chrome + "/Profile 1/History", TraceDb::chromiumHistory,
                               {{"downloads", 2}, {"keyword_search_terms", 4}});
    testsupport::traceDatabase(chrome + "/Profile 1/BrowserHistory", TraceDb::chromiumHistory, {{"urls", 1}});
    testsupport::traceDatabase(chrome + "/Default/Favicons", TraceDb::chromiumFavicons, {{"favicons", 7}});
    testsupport::traceDatabase(chrome + "/Default/Login Data", TraceDb::chromiumLoginData, {{"logins", 2}});
    testsupport::traceDatabase(chrome + "/Default/Web Data", TraceDb::chromiumWebData,
                               {{"autofill", 1}, {"contact_info", 2}, {"credit_cards", 3},
                                {"masked_credit_cards", 4}, {"keywords", 5}});
    // A database with no rows yields no item, and an empty file that is not a database yields none
    // either.
    testsupport::traceDatabase(chrome + "/Default/Top Sites", TraceDb::chromiumTopSites);  // empty: no item
    testsupport::writeFile(chrome + "/Default/Empty History", "");                         // not a database

    auto result = search<ChromeProtector>();
    EXPECT_EQ(result->name(), "Google Chrome");
    std::vector<std::string> rows;
    for (const auto& item : result->items) {
        std::string row = item->name() + " " + item->url->url.lastPathComponent() + ":";
        for (const auto& d : details(*item)) row += " " + d;
        rows.push_back(row);
    }
    // Only the first three rows are sorted. "History BrowserHistory" sorts before both "History
    // History" rows because 'B' comes before 'H'. The other rows keep their fixed order.
    std::sort(rows.begin(), rows.begin() + 3);  // the three history files come in listing order
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "History BrowserHistory: Addresses=1",
                        "History History: Addresses=3 Visits=5",
                        "History History: Downloads=2 Search Terms=4",
                        "Favicons Favicons: Favicons=7",
                        "Saved Logins Login Data: Saved Logins=2",
                        "Web Data Web Data: Autofill Entries=1 Autofill Contacts=2 Autofill Credit Cards=3 "
                        "Autofill Masked Credit Cards=4 Search Engine Keywords=5",
                    }));
    // Severities: the most severe detail decides (credit cards are critical).
    EXPECT_EQ(result->items[5]->severity(), CleanerSeverity::critical);
    EXPECT_EQ(result->items[3]->severity(), CleanerSeverity::medium);
}

TEST_F(PrivacyCategoriesTest, EachChromiumBrowserLooksInItsOwnFolder) {
    struct Case {
        std::string folder;
        std::function<std::shared_ptr<CleanerResult>()> search;
        std::string name;
    };
    for (const Case& c : {Case{"com.operasoftware.Opera", [this] { return search<OperaProtector>(); }, "Opera"},
                          Case{"Vivaldi", [this] { return search<VivaldiProtector>(); }, "Vivaldi"},
                          Case{"BraveSoftware/Brave-Browser", [this] { return search<BraveProtector>(); },
                               "Brave Browser"}}) {
        // The same top-sites database with 6 rows is placed in each browser's own folder, under
        // its own name.
        testsupport::traceDatabase(support(c.folder + "/Default/Top Sites"), TraceDb::chromiumTopSites,
                                   {{"top_sites", 6}});
        auto result = c.search();
        EXPECT_EQ(result->name(), c.name);
        ASSERT_EQ(result->items.size(), 1u) << c.name;
        EXPECT_EQ(details(*result->items[0]), (std::vector<std::string>{"Top Sites=6"}));
    }
    // Only the other browsers' folders hold data, so this category finds nothing.
    EXPECT_TRUE(search<ChromeProtector>()->items.empty());
    // A folder that does not exist yields no items.
    EXPECT_TRUE(ChromeBrowserCollector().collectItems(Url(support("Nowhere"))).empty());
}

TEST_F(PrivacyCategoriesTest, FirefoxProfilesGiveTheirFourDatabases) {
    const std::string profile = support("Firefox/Profiles/abc.default-release");
    testsupport::traceDatabase(profile + "/cookies.sqlite", TraceDb::firefoxCookies, {{"moz_cookies", 9}});
    testsupport::traceDatabase(profile + "/places.sqlite", TraceDb::firefoxPlaces,
                               {{"moz_bookmarks", 1}, {"moz_historyvisits", 2}, {"moz_inputhistory", 3},
                                {"moz_origins", 4}, {"moz_places", 5}});
    testsupport::traceDatabase(profile + "/favicons.sqlite", TraceDb::firefoxFavicons,
                               {{"moz_icons", 2}, {"moz_icons_to_pages", 3}, {"moz_pages_w_icons", 4}});
    testsupport::traceDatabase(profile + "/formhistory.sqlite", TraceDb::firefoxFormHistory,
                               {{"moz_formhistory", 8}, {"moz_sources", 1}});
    // A second profile whose only database is empty gives nothing.
    testsupport::traceDatabase(support("Firefox/Profiles/empty.profile/cookies.sqlite"), TraceDb::firefoxCookies);

    auto result = search<FirefoxProtector>();
    ASSERT_EQ(result->items.size(), 4u);
    EXPECT_EQ(result->items[0]->name(), "Database");
    EXPECT_EQ(details(*result->items[0]), (std::vector<std::string>{"Cookies=9"}));
    EXPECT_EQ(result->items[0]->severity(), CleanerSeverity::critical);
    EXPECT_EQ(details(*result->items[1]),
              (std::vector<std::string>{"Bookmarks=1", "History Visits=2", "Typed Addresses=3", "Origins=4",
                                        "Places=5"}));
    const CleanerItem& icons = *result->items[2];
    // The favicons group has no url of its own. It lists the database and its -shm and -wal names,
    // and each of its three tables becomes a detail.
    EXPECT_FALSE(icons.url);
    EXPECT_EQ(suburls(icons),
              (std::vector<std::string>{"favicons.sqlite", "favicons.sqlite-shm", "favicons.sqlite-wal"}));
    EXPECT_EQ(details(icons), (std::vector<std::string>{"Favicons=2", "Icons of Pages=3", "Pages with Icons=4"}));
    EXPECT_EQ(details(*result->items[3]), (std::vector<std::string>{"Form Values=8", "Sources=1"}));
}

TEST_F(PrivacyCategoriesTest, SafariHistoryListsFormsAndSearchDescriptions) {
    // The same checks run twice, first with XML property lists and then with binary ones,
    // overwriting the same files.
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary property lists" : "XML property lists");
        // An array with no entries gives no detail, so Downloads adds nothing to the history item.
        testsupport::plistWithArrays(safari("Downloads.plist"), {{"DownloadHistory", 0}}, binary);
        testsupport::plistWithArrays(safari("RecentlyClosedTabs.plist"), {{"ClosedTabOrWindowPersistentStates", 2}},
                                     binary);
        testsupport::plistWithArrays(safari("SearchDescriptions.plist"),
                                     {{"OpenSearchDescriptions", 3}, {"WebsiteSpecificSearchDescriptions", 1}}, binary);
        // Makes the form-values folder empty. It is made again on the second pass.
        volume.folder(volume.home() + "/Library/Safari/Form Values");

        auto result = search<SafariProtector>();
        EXPECT_FALSE(exists(safari("History.db")));  // never created by looking
        ASSERT_EQ(result->items.size(), 3u);
        const CleanerItem& history = *result->items[0];
        EXPECT_EQ(history.name(), "History");
        EXPECT_EQ(details(history), (std::vector<std::string>{"Recently Closed Tabs=2"}));
        EXPECT_EQ(suburls(history), (std::vector<std::string>{"RecentlyClosedTabs.plist"}));

        const CleanerItem& forms = *result->items[1];
        EXPECT_EQ(forms.name(), "Forms");
        ASSERT_EQ(forms.details.size(), 1u);
        EXPECT_FALSE(forms.details[0]->value());
        // The folder gives a size text instead of a count, and an empty folder's size is "0 B".
        EXPECT_EQ(forms.details[0]->detail(), "0 B");  // an empty folder holds nothing
        EXPECT_EQ(forms.details[0]->severity(), CleanerSeverity::critical);

        const CleanerItem& descriptions = *result->items[2];
        EXPECT_EQ(details(descriptions),
                  (std::vector<std::string>{"OpenSearch Descriptions=3", "Website Search Descriptions=1"}));
        // Listed once, so that its size counts once.
        EXPECT_EQ(suburls(descriptions), (std::vector<std::string>{"SearchDescriptions.plist"}));
        struct stat st {};
        ASSERT_EQ(::stat(safari("SearchDescriptions.plist").c_str(), &st), 0);
        // Two details come from one file, yet the item's size equals that file's size once.
        EXPECT_EQ(descriptions.size(), static_cast<std::uint64_t>(st.st_size));
    }
}

TEST_F(PrivacyCategoriesTest, SafariHistoryDatabase) {
    testsupport::traceDatabase(safari("History.db"), TraceDb::safariHistory,
                               {{"history_items", 4}, {"history_visits", 9}});
    SafariProtector category;
    // The category's file list holds 40 entries, and index 20 is the history database under the
    // volume's home.
    EXPECT_EQ(category.files.size(), 40u);
    EXPECT_EQ(category.files[20].path, safari("History.db"));
    EXPECT_EQ(category.bundleIdentifier(), "com.apple.Safari");
    category.search();
    // One item, with a detail for each of the two history tables.
    ASSERT_EQ(category.result()->items.size(), 1u);
    const CleanerItem& db = *category.result()->items[0];
    EXPECT_EQ(db.name(), "Database");
    EXPECT_EQ(db.url->url.path, safari("History.db"));
    EXPECT_EQ(details(db), (std::vector<std::string>{"Items=4", "Visits=9"}));
}

TEST_F(PrivacyCategoriesTest, RecentItemsMessagesThunderbirdAndWhatsApp) {
    // With no shared file lists present, the recent-items category gives nothing.
    EXPECT_TRUE(search<RecentItemsProtector>()->items.empty());
    volume.file(volume.home() + "/Library/Application Support/com.apple.sharedfilelist/"
                                "com.apple.LSSharedFileList.RecentHosts.sfl",
                "x");
    auto recent = search<RecentItemsProtector>();
    ASSERT_EQ(recent->items.size(), 1u);
    EXPECT_EQ(recent->items[0]->name(), "Recently Connected Servers");

    volume.file(volume.home() + "/Library/Messages/Archive/2024-01-01/Chat with Ann.ichat", "chat");
    // Only the .ichat file becomes an item. Other files in the archive are ignored.
    volume.file(volume.home() + "/Library/Messages/Archive/notes.txt", "not a chat");
    auto messages = search<MessagesProtector>();
    ASSERT_EQ(messages->items.size(), 1u);
    EXPECT_EQ(messages->items[0]->name(), "Chat with Ann.ichat");

    volume.file(volume.home() + "/Library/Thunderbird/Profiles/x.default/Mail/Local Folders/Inbox.msf", "m");
    // Only the .msf index becomes an item, not the mailbox it sits beside.
    volume.file(volume.home() + "/Library/Thunderbird/Profiles/x.default/Mail/Local Folders/Inbox", "m");
    auto thunderbird = search<ThunderbirdProtector>();
    ASSERT_EQ(thunderbird->items.size(), 1u);
    EXPECT_EQ(thunderbird->items[0]->name(), "Inbox.msf");

    WhatsAppProtector whatsApp;
    auto before = whatsApp.result();
    EXPECT_EQ(before->name(), "WhatsApp");
    whatsApp.search();
    EXPECT_EQ(whatsApp.result()->name(), "WhatsApp Cache");
    EXPECT_EQ(whatsApp.result()->severity(), CleanerSeverity::low);
    // Searching replaces the result object as well as its name and severity. A pointer taken
    // before the search still refers to the old result.
    EXPECT_NE(whatsApp.result(), before);
}

TEST_F(PrivacyCategoriesTest, RecentItemsInEveryFormTheSystemWrites) {
    const std::string lists = "/Library/Application Support/com.apple.sharedfilelist/com.apple.LSSharedFileList.";
    volume.file(volume.home() + lists + "RecentApplications.sfl2", "x");  // macOS 10.13 to 13
    volume.file(volume.home() + lists + "RecentDocuments.sfl3", "x");     // macOS 14 and later
    volume.file(volume.home() + lists + "RecentHosts.sfl", "x");          // before 10.13
    volume.file(volume.home() + lists + "RecentHosts.sfl3", "x");         // an upgraded system keeps both
    // A list with an unknown suffix form is not reported.
    volume.file(volume.home() + lists + "RecentDocuments.sfl4", "x");     // no such form
    std::vector<std::string> found;
    const auto recent = search<RecentItemsProtector>();
    for (const auto& item : recent->items)
        found.push_back(item->name() + " " + item->url->url.lastPathComponent());
    // Both the old and the new form of the same list are reported, each as its own item.
    EXPECT_EQ(found, (std::vector<std::string>{
                         "Recently Opened Applications com.apple.LSSharedFileList.RecentApplications.sfl2",
                         "Recently Opened Documents com.apple.LSSharedFileList.RecentDocuments.sfl3",
                         "Recently Connected Servers com.apple.LSSharedFileList.RecentHosts.sfl",
                         "Recently Connected Servers com.apple.LSSharedFileList.RecentHosts.sfl3",
                     }));
}

TEST_F(PrivacyCategoriesTest, EngineFindsAndCleansExactlyTheSelectedTraces) {
    testsupport::MainLoop loop;
    const std::string chrome = support("Google/Chrome/Default");
    testsupport::traceDatabase(chrome + "/History", TraceDb::chromiumHistory, {{"urls", 3}});
    // An empty journal at rest beside the history database.
    testsupport::writeFile(chrome + "/History-journal", "");  // a journal at rest (truncated)
    testsupport::traceDatabase(chrome + "/Favicons", TraceDb::chromiumFavicons, {{"favicons", 3}});
    testsupport::writeFile(chrome + "/Favicons-journal", "");
    const std::string profile = support("Firefox/Profiles/p.default");
    testsupport::traceDatabase(profile + "/favicons.sqlite", TraceDb::firefoxFavicons, {{"moz_icons", 1}});
    // A -wal beside the favicons database, expected to be removed with it.
    testsupport::writeFile(profile + "/favicons.sqlite-wal", "wal");
    testsupport::traceDatabase(profile + "/places.sqlite", TraceDb::firefoxPlaces, {{"moz_places", 1}});
    volume.file(volume.home() + "/Library/Application Support/com.apple.sharedfilelist/"
                                "com.apple.LSSharedFileList.RecentDocuments.sfl",
                "x");

    struct Events : PrivacyProtectorDelegate {
        int searches = 0, cleanings = 0;
        void protectorDidFinishSearch() override { ++searches; }
        void protectorDidFinishCleaning() override { ++cleanings; }
    };
    auto events = std::make_shared<Events>();
    PrivacyProtector engine;
    engine.setDelegate(events);
    engine.startSearch();
    ASSERT_TRUE(loop.runUntil([&] { return events->searches == 1; }));
    std::vector<std::string> names;
    for (const auto& c : engine.categories()) names.push_back(c->result()->name());
    // Only the three categories that found traces are listed, out of the 10 predefined.
    EXPECT_EQ(names, (std::vector<std::string>{"Firefox", "Google Chrome", "Recent Items"}));

    // Select Chrome's history and Firefox's favicons group.
    for (const auto& c : engine.categories())
        for (const auto& item : c->result()->items)
            item->selected = item->name() == "History" || (item->name() == "Favicons" && !item->url);
    // Each database goes with its journal; the favicons group lists its files.
    EXPECT_EQ(engine.selectedCount(), 5);
    // The count of 5 is the history database and its journal, plus the three files the favicons
    // group lists. The other browser's favicons item has a url, so the selection leaves it out.
    engine.startCleaning();
    ASSERT_TRUE(loop.runUntil([&] { return events->cleanings == 1; }));
    EXPECT_FALSE(exists(chrome + "/History"));
    EXPECT_FALSE(exists(chrome + "/History-journal"));
    // The unselected favicons database keeps its journal, and the unselected places database is
    // untouched.
    EXPECT_TRUE(exists(chrome + "/Favicons-journal"));
    EXPECT_FALSE(exists(profile + "/favicons.sqlite"));
    EXPECT_FALSE(exists(profile + "/favicons.sqlite-wal"));
    EXPECT_TRUE(exists(chrome + "/Favicons"));
    EXPECT_TRUE(exists(profile + "/places.sqlite"));
    EXPECT_TRUE(engine.lastCleaningFailures().empty());
    EXPECT_EQ(predefinedPrivacyCategories().size(), 10u);
}
