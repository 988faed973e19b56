/*
 * Turns a Chromium profile's trace databases into cleaner items: a fixed table maps each file-name
 * suffix to an item key, a symbol and the tables to count. collectItems walks the kinds in table
 * order, sends unreadable files to `unreadable`, and builds an item only when some table holds
 * rows.
 */
#include "purgora/privacy/ChromeBrowserCollector.h"

#include "fundora/Path.h"
#include "purgora/privacy/Database.h"
#include "purgora/privacy/PrivacyCategory.h"
#include "purgora/privacy/TableNames.h"

namespace purgora {
namespace {

using S = CleanerSeverity;
using T = TableNames::Chromium;

// One kind of trace database: the file-name suffix searched for, the key and symbol of its item,
// and the tables counted in it.
struct FileKind {
    const char* suffix;
    const char* key;
    const char* symbol;
    std::vector<Database::RowCount> counts;
};

const std::vector<FileKind>& fileKinds() {
    static const std::vector<FileKind> kinds = {
        {"History", "HISTORY", "tray.full",
         {{T::urls, "ADDRESSES", "doc.text.image", S::high},
          {T::visits, "VISITS", "cursorarrow.rays", S::high},
          {T::downloads, "DOWNLOADS", "shippingbox", S::medium},
          {T::searchTerms, "SEARCH_TERMS", "magnifyingglass", S::high}}},
        {"Favicons", "FAV_ICONS", "photo", {{T::favicons, "FAV_ICONS", "photo", S::medium}}},
        {"Login Data", "LOGIN_DATA", "person.badge.shield.checkmark",
         {{T::logins, "LOGIN_DATA", "person.badge.shield.checkmark", S::high}}},
        {"Web Data", "WEB_DATA", "network",
         {{T::autofill, "AUTOFILL", "textformat.abc", S::high},
          {T::contactInfo, "CONTACT_INFO_AUTOFILL", "person", S::high},
          {T::creditCards, "CREDIT_CARDS_AUTOFILL", "creditcard", S::critical},
          {T::maskedCreditCards, "MASKED_CREDIT_CARDS_AUTOFILL", "creditcard", S::medium},
          {T::keywords, "KEYWORDS_AUTOFILL", "rectangle.and.text.magnifyingglass", S::medium}}},
        {"Top Sites", "TOP_SITES", "network", {{T::topSites, "TOP_SITES", "network", S::high}}},
    };
    return kinds;
}

}  // namespace

std::vector<std::shared_ptr<CleanerItem>> ChromeBrowserCollector::collectItems(const fundora::Url& profileRoot,
                                                                               std::stop_token stop) {
    std::vector<std::shared_ptr<CleanerItem>> items;
    // A missing root gives an empty list and leaves `unreadable` untouched.
    if (!fundora::Path::exists(profileRoot)) return items;
    for (const FileKind& kind : fileKinds()) {
        for (const fundora::Url& file : fundora::Path::files(profileRoot, kind.suffix, stop)) {
            // Checked once per file, so a stop still returns the items already made.
            if (stop.stop_requested()) return items;
            // Checked before any row is counted: such a file goes to `unreadable` and is skipped.
            if (auto why = Database::unreadableReason(file)) {
                unreadable.push_back({file, std::move(*why)});
                continue;
            }
            auto item = std::make_shared<CleanerItem>(privacyText(kind.key), std::nullopt, Image::symbol(kind.symbol),
                                                      file);
            Database::addRowCountDetails(file, kind.counts, *item);
            // rowCount gives 0 for a missing table or a failed read, so an item without details
            // holds no counted rows and is dropped.
            if (item->details.empty()) continue;
            // The database's existing -journal, -wal and -shm files go along as suburls of its
            // item.
            for (const auto& companion : Database::companions(file)) item->addSuburl(companion);
            items.push_back(std::move(item));
        }
    }
    return items;
}

}  // namespace purgora
