#include "purgora/linux/ThisComputerPrivacy.h"

#include "purgora/linux/DeletedFileThumbnails.h"
#include "purgora/linux/RecentlyUsedProtector.h"

namespace purgora::desktop {

PrivacyCategoryList thisComputerPrivacyCategories() { return {std::make_shared<RecentlyUsedProtector>(), std::make_shared<DeletedFileThumbnails>()}; }

}  // namespace purgora::desktop
