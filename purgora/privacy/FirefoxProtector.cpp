/*
 * Finds Firefox traces. search() walks the entries of the Profiles folder under Application
 * Support and passes each one to searchProfile(), which looks for four database files in that
 * profile. Each database that exists becomes a CleanerItem, and Database adds to it one detail per
 * table that holds rows. The shared keep lambda then does one of three things: it notes the file
 * as unreadable, it drops an item that got no details, or it adds missing companion files as
 * suburls and appends the item to result_. Stops are checked only between profiles.
 */
#include "purgora/privacy/FirefoxProtector.h"

#include <algorithm>

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "purgora/privacy/Database.h"
#include "purgora/privacy/TableNames.h"

namespace purgora {
namespace {

using S = CleanerSeverity;
using T = TableNames::Firefox;
using F = Files::Firefox;

// Builds an item named by the library's text for `key`, with the symbol as its image and the
// database as its own URL.
std::shared_ptr<CleanerItem> databaseItem(const char* key, const char* symbol, const fundora::Url& url) {
    return std::make_shared<CleanerItem>(privacyText(key), std::nullopt, Image::symbol(symbol), url);
}

}  // namespace

// The icon comes from the application named Firefox, and the result is named by the FIREFOX key.
FirefoxProtector::FirefoxProtector() : PrivacyCategory("Firefox", "FIREFOX", "org.mozilla.firefox") {}

void FirefoxProtector::search() {
    const fundora::Url profiles =
        fundora::Path::append({"Firefox", "Profiles"}, fundora::Directory::url(fundora::Directory::applicationSupport));
    // With no Profiles folder the search finds nothing, and the result keeps no items.
    if (!fundora::Path::exists(profiles)) return;
    // These options list only the direct children of Profiles, so hidden entries and the contents
    // of packages are never reached.
    const unsigned options =
        fundora::skipsSubdirectoryDescendants | fundora::skipsPackageDescendants | fundora::skipsHiddenFiles;
    for (const fundora::Url& entry : fundora::Path::contents(profiles, true, options)) {
        if (stopRequested()) return;
        // The entry is rebuilt as a child of `profiles` from its last component, so its location
        // comes from the Profiles URL.
        searchProfile(profiles.appending(entry.lastPathComponent(), true));
    }
}

void FirefoxProtector::searchProfile(const fundora::Url& profile) {
    // A database goes with its journal and WAL files (the favicons group already lists two).
    auto keep = [this](std::shared_ptr<CleanerItem> item, const fundora::Url& database) {
        // The file is checked before its details are looked at. A file with a reason is only noted
        // as unreadable and is never listed, whatever its counts were.
        if (auto why = Database::unreadableReason(database)) {
            noteUnreadable({database, std::move(*why)});
            return;
        }
        // No counted table held rows, so the database is not listed and its companions are not
        // looked up.
        if (item->details.empty()) return;
        // Only companions that exist are returned, in the order journal, wal, shm. Any that the
        // item does not already hold, compared by URL, are added, so the favicons item never lists
        // its -shm or -wal file twice.
        for (const auto& companion : Database::companions(database)) {
            const bool listed = std::any_of(item->suburls.begin(), item->suburls.end(),
                                            [&](const auto& s) { return s->url == companion; });
            if (!listed) item->addSuburl(companion);
        }
        // Items are appended in profile order, and within a profile in the order cookies, places,
        // favicons, forms.
        result_->items.push_back(std::move(item));
    };
    {
        // Joins a bare file name onto the profile folder.
        auto file = [&](std::string_view name) { return fundora::Path::append({std::string(name)}, profile); };

        // A missing database produces neither an item nor an unreadable note.
        if (const auto cookies = file(F::cookies); fundora::Path::exists(cookies)) {
            auto item = databaseItem("DATABASE", "square.stack.3d.up", cookies);
            Database::addRowCountDetails(cookies, {{T::cookies, "COOKIES", "number", S::critical}}, *item);
            keep(item, cookies);
        }
        if (const auto places = file(F::places); fundora::Path::exists(places)) {
            auto item = databaseItem("DATA", "rectangle.stack", places);
            // The item is kept when any of these five tables has rows. Each table with rows adds
            // its own detail with its own severity.
            Database::addRowCountDetails(places,
                      {{T::bookmarks, "BOOKMARKS", "bookmark", S::high},
                       {T::historyVisits, "HISTORY_VISITS", "arrow.triangle.2.circlepath", S::medium},
                       {T::inputHistory, "INPUT_HISTORY", "keyboard", S::high},
                       {T::origins, "ORIGINS", "ellipsis", S::low},
                       {T::places, "PLACES", "building.columns", S::low}},
                      *item);
            keep(item, places);
        }
        if (const auto favicons = file(F::favicons); fundora::Path::exists(favicons)) {
            // Unlike the other items, this one groups the database with -shm and -wal paths built
            // from the profile, with no check that they exist.
            auto item = std::make_shared<CleanerItem>(
                privacyText("FAV_ICONS"),
                std::vector<fundora::Url>{favicons, profile.appending(std::string(F::faviconsShm)),
                                          profile.appending(std::string(F::faviconsWal))},
                S::medium, Image::symbol("photo"));
            Database::addRowCountDetails(favicons,
                      {{T::icons, "FAV_ICONS", "photo", S::medium},
                       {T::iconsToPages, "ICONS_TO_PAGES", "photo", S::medium},
                       {T::pagesWithIcons, "ICON_HASHES", "photo", S::medium}},
                      *item);
            keep(item, favicons);
        }
        if (const auto forms = file(F::formHistory); fundora::Path::exists(forms)) {
            auto item = databaseItem("FORMS", "doc.plaintext", forms);
            // Counts the form-history tables. Only the saved form values are marked critical.
            Database::addRowCountDetails(forms,
                      {{T::deletedFormHistory, "DELETED_FORM_HISTORY", "delete.backward", S::low},
                       {T::formHistory, "FORM_VALUES", "number", S::critical},
                       {T::historyToSources, "HISTORY_TO_SOURCES", "number", S::medium},
                       {T::sources, "SOURCES", "network", S::medium}},
                      *item);
            keep(item, forms);
        }
    }
}

}  // namespace purgora
