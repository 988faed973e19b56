/*
 * Builds Safari's privacy result from up to four items: the history database with a count per
 * table, the history property lists as one group, the saved form values, and the search
 * descriptions. search() fills result_ in that order, and each item is added only when it has a
 * detail to show. The database's companions and the group's lists become suburls, so a cleaning
 * run deletes them with their item. An unreadable history database is recorded with noteUnreadable
 * and is not offered.
 */
#include "purgora/privacy/SafariProtector.h"

#include "fundora/Directory.h"
#include "fundora/IO.h"
#include "fundora/Path.h"
#include "purgora/finders/PropertyListReader.h"
#include "purgora/privacy/Database.h"
#include "purgora/privacy/DatabasePaths.h"
#include "purgora/privacy/TableNames.h"

namespace purgora {
namespace {

using S = CleanerSeverity;

// Joins each name from Files::Safari::names() onto Library/Safari in the same order; this is the
// list the `files` member keeps.
std::vector<fundora::Url> safariFiles() {
    const fundora::Url folder = fundora::Path::append({"Safari"}, fundora::Directory::url(fundora::Directory::library));
    std::vector<fundora::Url> out;
    for (const auto& name : Files::Safari::names()) out.push_back(folder.appending(name));
    return out;
}

// Wraps a positive count as a detail with its translated label, severity and symbol image.
std::shared_ptr<CleanerDetail> countDetail(const char* key, std::int64_t count, const char* symbol, S severity) {
    return std::make_shared<CleanerDetail>(privacyText(key), std::optional<std::int64_t>(count), severity,
                                           Image::symbol(symbol));
}

}  // namespace

// baseUrl comes from Directory::safari and not from the Library/Safari folder that safariFiles()
// uses; search() resolves the property lists and form values against baseUrl.
SafariProtector::SafariProtector()
    : PrivacyCategory("Safari", "SAFARI", "com.apple.Safari"),
      files(safariFiles()),
      baseUrl(fundora::Directory::url(fundora::Directory::safari)) {}

void SafariProtector::search() {
    // Each file name is appended to baseUrl.
    auto file = [this](std::string_view name) { return fundora::Path::append({std::string(name)}, baseUrl); };

    // 1. The history database; each table is counted on its own connection.
    {
        // The item's url is the database that a cleaning run deletes. The counts below read
        // historyPath(), and details are added only for tables that have rows.
        auto item = std::make_shared<CleanerItem>(privacyText("DATABASE"), std::nullopt,
                                                  Image::symbol("square.stack.3d.up"), DatabasePaths::Safari::historyUrl());
        const fundora::Url history(DatabasePaths::Safari::historyPath());
        using H = TableNames::Safari::History;
        using Count = Database::RowCount;
        for (const Count& c : {Count{H::items, "ITEMS", "number", S::critical},
                               Count{H::tags, "TAGS", "tag", S::medium},
                               Count{H::visits, "VISITS", "arrow.clockwise.circle", S::critical}}) {
            // Only a positive count becomes a detail. For example, 4 items, 0 tags and 9 visits
            // give two details, Items and Visits, which are shown as "Items: 4 · Visits: 9".
            const std::int64_t rows = Database::rowCount(history, std::string(c.table));
            if (rows > 0) item->details.push_back(countDetail(c.nameKey, rows, c.symbol, c.severity));
        }
        // This check runs after the counting. An unreadable database is reported and not offered,
        // even if some table gave rows.
        if (auto why = Database::unreadableReason(history)) {
            noteUnreadable({history, std::move(*why)});
        } else if (!item->details.empty()) {
            // The companions are attached as suburls so that a cleaning run deletes them before
            // the database.
            for (const auto& companion : Database::companions(item->url->url)) item->addSuburl(companion);
            result_->items.push_back(item);
        }
    }

    // 2. The history property lists, one group; each list with entries is a suburl.
    {
        // A group with no url of its own. Only the lists it holds as suburls are deleted.
        auto item = std::make_shared<CleanerItem>(privacyText("HISTORY"), std::nullopt, Image::symbol("tray.full"),
                                                  std::nullopt);
        struct List { std::string_view file; const char* key; const char* detail; const char* symbol; S severity; };
        for (const List& l : {List{Files::Safari::recentlyClosedTabs, "ClosedTabOrWindowPersistentStates",
                                   "RECENTLY_CLOSED_TABS", "sidebar.left", S::critical},
                              List{Files::Safari::downloads, "DownloadHistory", "DOWNLOAD_HISTORY", "arrow.down", S::high},
                              List{Files::Safari::topSites, "TopSites", "TOP_SITES", "star", S::critical}}) {
            const fundora::Url url = file(l.file);
            const long count = PropertyListReader::arrayCount(url, l.key);
            // A list with no entries, or one whose count is not positive, is neither shown nor
            // deleted.
            if (count <= 0) continue;
            item->details.push_back(countDetail(l.detail, count, l.symbol, l.severity));
            item->addSuburl(url);
        }
        if (!item->details.empty()) result_->items.push_back(item);
    }

    // 3. Saved form values: shown whenever the entry exists, with its size as text.
    if (const fundora::Url forms = file(Files::Safari::formValues); fundora::Path::exists(forms)) {
        // The entry is offered whenever it exists, even if it is empty. Its detail is a size
        // string, not a count.
        auto item = std::make_shared<CleanerItem>(privacyText("FORMS"), std::nullopt, Image::symbol("doc.plaintext"),
                                                  forms);
        // The size the item was measured at (a folder's is its contents', not its entry's).
        item->details.push_back(std::make_shared<CleanerDetail>(
            privacyText("FORM_DATA"), fundora::IO::sizeString(item->url->size), S::critical,
            Image::symbol("textformat.abc")));
        result_->items.push_back(item);
    }

    // 4. Search descriptions: one file with two counted lists; listed once, so that
    //    its size counts once.
    {
        const fundora::Url descriptions = file(Files::Safari::searchDescriptions);
        // Both counts come from the same file. The file is added as the only suburl after the
        // loop, so it is deleted once and its size is counted once.
        auto item = std::make_shared<CleanerItem>(privacyText("SEARCH_DESCRIPTIONS"), std::vector<fundora::Url>{},
                                                  std::nullopt, Image::symbol("magnifyingglass"));
        for (const auto& [key, detail] : {std::pair{"OpenSearchDescriptions", "OPEN_SEARCH_DESCRIPTIONS"},
                                          std::pair{"WebsiteSpecificSearchDescriptions", "WEBSITE_SPECIFIC_DESCRIPTIONS"}}) {
            const long count = PropertyListReader::arrayCount(descriptions, key);
            if (count > 0) item->details.push_back(countDetail(detail, count, "magnifyingglass", S::medium));
        }
        // If neither list has entries, the file is left alone.
        if (!item->details.empty()) {
            item->addSuburl(descriptions);
            result_->items.push_back(item);
        }
    }
}

}  // namespace purgora
