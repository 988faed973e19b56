#pragma once
// The cleanup categories of this computer (a Linux desktop), new instances on every
// call, in the order the engine searches them: thumbnails, browser caches, caches of
// installed Flatpak applications, the Trash. The Mac volume's categories are
// predefinedCategories() (purgora/finders/PredefinedCategories.h).
#include "purgora/engine/IDiskCleaner.h"

namespace purgora::desktop {

CategoryList thisComputerCategories();

}  // namespace purgora::desktop
