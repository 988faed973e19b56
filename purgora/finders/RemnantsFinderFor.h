#pragma once
// The remnants category of the place the process context names: the Mac remnants
// finder for a Mac volume, the Flatpak remnants finder for this computer. The one
// place that picks a finder by source; callers hold the category it returns.
#include <memory>

#include "purgora/engine/IDiskCleanerCategory.h"

namespace purgora {

std::shared_ptr<IDiskCleanerCategory> remnantsFinderForContext();

}  // namespace purgora
