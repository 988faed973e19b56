#include "purgora/privacy/RecentItemsProtector.h"

#include "fundora/Directory.h"
#include "fundora/Path.h"

namespace purgora {

RecentItemsProtector::RecentItemsProtector() : PrivacyCategory("Finder", "RECENT_ITEMS_LISTS", std::nullopt) {}

void RecentItemsProtector::search() {
    const fundora::Url lists = fundora::Path::append({"com.apple.sharedfilelist"},
                                                     fundora::Directory::url(fundora::Directory::applicationSupport));
    if (!fundora::Path::exists(lists)) return;
    // Each list as every system writes it: ".sfl" before macOS 10.13, ".sfl2" since,
    // ".sfl3" since macOS 14. A volume upgraded over the years may hold several.
    for (const auto& [file, key] : {
             std::pair{"com.apple.LSSharedFileList.RecentApplications", "RECENTLY_OPENED_APPLICATIONS"},
             std::pair{"com.apple.LSSharedFileList.RecentDocuments", "RECENTLY_OPENED_DOCUMENTS"},
             std::pair{"com.apple.LSSharedFileList.RecentHosts", "RECENTLY_RESOLVED_HOSTS"},
         }) {
        for (const char* suffix : {".sfl", ".sfl2", ".sfl3"}) {
            const fundora::Url url = fundora::Path::append({std::string(file) + suffix}, lists);
            if (fundora::Path::exists(url))
                result_->items.push_back(std::make_shared<CleanerItem>(privacyText(key), url));
        }
    }
}

}  // namespace purgora
