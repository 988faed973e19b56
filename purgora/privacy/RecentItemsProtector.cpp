#include "purgora/privacy/RecentItemsProtector.h"

#include "fundora/Directory.h"
#include "fundora/Path.h"

namespace purgora {

RecentItemsProtector::RecentItemsProtector() : PrivacyCategory("Finder", "RECENT_ITEMS_LISTS", std::nullopt) {}

void RecentItemsProtector::search() {
    const fundora::Url lists = fundora::Path::append({"com.apple.sharedfilelist"},
                                                     fundora::Directory::url(fundora::Directory::applicationSupport));
    if (!fundora::Path::exists(lists)) return;
    for (const auto& [file, key] : {
             std::pair{"com.apple.LSSharedFileList.RecentApplications.sfl", "RECENTLY_OPENED_APPLICATIONS"},
             std::pair{"com.apple.LSSharedFileList.RecentDocuments.sfl", "RECENTLY_OPENED_DOCUMENTS"},
             std::pair{"com.apple.LSSharedFileList.RecentHosts.sfl", "RECENTLY_RESOLVED_HOSTS"},
         }) {
        const fundora::Url url = fundora::Path::append({file}, lists);
        if (fundora::Path::exists(url)) result_->items.push_back(std::make_shared<CleanerItem>(privacyText(key), url));
    }
}

}  // namespace purgora
