#pragma once
// The cleanup categories of the place the process context names, new instances on
// every call: the Mac volume's predefined categories, or this computer's
// (purgora/linux/ThisComputerCategories.h). The one place that picks them by source;
// an engine made without categories runs these at every search.
#include "purgora/engine/IDiskCleaner.h"

namespace purgora {

CategoryList cleanupCategoriesForContext();

}  // namespace purgora
