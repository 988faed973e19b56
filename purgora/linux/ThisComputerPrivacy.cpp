/*
 * Builds the Linux desktop's privacy categories as new instances: every protector from
 * ChromiumTracesProtector::all() first, then Firefox, recently used files and the thumbnails of
 * deleted files.
 */
#include "purgora/linux/ThisComputerPrivacy.h"

#include "purgora/linux/ChromiumTracesProtector.h"
#include "purgora/linux/DeletedFileThumbnails.h"
#include "purgora/linux/FirefoxTracesProtector.h"
#include "purgora/linux/RecentlyUsedProtector.h"

namespace purgora::desktop {

PrivacyCategoryList thisComputerPrivacyCategories() {
    PrivacyCategoryList list = ChromiumTracesProtector::all();
    list.push_back(std::make_shared<FirefoxTracesProtector>());
    list.push_back(std::make_shared<RecentlyUsedProtector>());
    list.push_back(std::make_shared<DeletedFileThumbnails>());
    return list;
}

}  // namespace purgora::desktop
