/*
 * Holds the SQLite table names and the data-folder file names that the privacy categories pass to
 * row counting and path building. They are grouped by application, and the names are written
 * exactly as each application writes them. Files::Safari::names() is the only item that is
 * declared here and not defined inline.
 */
#pragma once
// The table and file names the privacy categories look for in applications' data
// folders, as the applications spell them. Plain constants; Files::Safari::names() is
// built once, on first use, and is safe to call from any thread.
#include <string_view>
#include <vector>
#include <string>

namespace purgora {

// Table names that are handed to Database::rowCount, one name per table.
struct TableNames {
    struct Safari {
        // The three tables that SafariProtector counts in the history database. Each table with
        // rows becomes one detail of the database item.
        struct History {
            static constexpr std::string_view items = "history_items";
            static constexpr std::string_view tags = "history_tags";
            static constexpr std::string_view visits = "history_visits";
        };
    };
    // Chromium table names, spread over its several profile databases.
    struct Chromium {
        static constexpr std::string_view urls = "urls";
        static constexpr std::string_view visits = "visits";
        static constexpr std::string_view downloads = "downloads";
        static constexpr std::string_view searchTerms = "keyword_search_terms";
        static constexpr std::string_view favicons = "favicons";
        static constexpr std::string_view logins = "logins";
        static constexpr std::string_view autofill = "autofill";
        static constexpr std::string_view contactInfo = "contact_info";
        static constexpr std::string_view creditCards = "credit_cards";
        static constexpr std::string_view maskedCreditCards = "masked_credit_cards";
        static constexpr std::string_view keywords = "keywords";
        static constexpr std::string_view topSites = "top_sites";
    };
    // Firefox table names, all with the moz_ prefix.
    struct Firefox {
        static constexpr std::string_view cookies = "moz_cookies";
        static constexpr std::string_view bookmarks = "moz_bookmarks";
        static constexpr std::string_view historyVisits = "moz_historyvisits";
        static constexpr std::string_view inputHistory = "moz_inputhistory";
        static constexpr std::string_view origins = "moz_origins";
        static constexpr std::string_view places = "moz_places";
        static constexpr std::string_view icons = "moz_icons";
        static constexpr std::string_view iconsToPages = "moz_icons_to_pages";
        static constexpr std::string_view pagesWithIcons = "moz_pages_w_icons";
        static constexpr std::string_view deletedFormHistory = "moz_deleted_formhistory";
        static constexpr std::string_view formHistory = "moz_formhistory";
        static constexpr std::string_view historyToSources = "moz_history_to_sources";
        static constexpr std::string_view sources = "moz_sources";
    };
};

// File names relative to an application's data folder. SafariProtector appends the Safari names to
// its baseUrl.
struct Files {
    struct Safari {
        // The 40 entries of Safari's folder (Library/Safari) that hold traces, in order.
        static const std::vector<std::string>& names();
        static constexpr std::string_view history = "History.db";
        static constexpr std::string_view recentlyClosedTabs = "RecentlyClosedTabs.plist";
        static constexpr std::string_view downloads = "Downloads.plist";
        static constexpr std::string_view topSites = "TopSites.plist";
        // Has no extension. SafariProtector shows this entry whenever it exists and sizes it as it
        // is measured, so a folder's size is the size of its contents.
        static constexpr std::string_view formValues = "Form Values";
        static constexpr std::string_view searchDescriptions = "SearchDescriptions.plist";
    };
    struct Firefox {
        static constexpr std::string_view cookies = "cookies.sqlite";
        static constexpr std::string_view places = "places.sqlite";
        static constexpr std::string_view favicons = "favicons.sqlite";
        // The favicon database's shared-memory and WAL companions are named on their own. The
        // privacy engine deletes such companions before the database they belong to.
        static constexpr std::string_view faviconsShm = "favicons.sqlite-shm";
        static constexpr std::string_view faviconsWal = "favicons.sqlite-wal";
        static constexpr std::string_view formHistory = "formhistory.sqlite";
    };
};

}  // namespace purgora
