#pragma once
// The privacy categories of this computer (a Linux desktop), new instances on every
// call: the Chromium-family browsers' and Firefox's traces, the recently used files, the thumbnails
// of deleted files. The Mac volume's are predefinedPrivacyCategories().
#include "purgora/privacy/IPrivacyProtectorCategory.h"

namespace purgora::desktop {

PrivacyCategoryList thisComputerPrivacyCategories();

}  // namespace purgora::desktop
