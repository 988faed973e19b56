#include "purgora/linux/ThisComputerPrivacy.h"

#include "purgora/linux/RecentlyUsedProtector.h"

namespace purgora::desktop {

PrivacyCategoryList thisComputerPrivacyCategories() { return {std::make_shared<RecentlyUsedProtector>()}; }

}  // namespace purgora::desktop
