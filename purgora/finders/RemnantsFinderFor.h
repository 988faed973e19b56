#pragma once
// The remnants category of the place the process context names: the Mac remnants
// finder for a Mac volume; for this computer, ThisComputerLeftovers over
// thisComputerFinders(). The one place that picks finders by source; callers hold the
// category it returns.
#include <memory>
#include <vector>

#include "purgora/engine/IDiskCleanerCategory.h"

namespace purgora {

std::shared_ptr<IDiskCleanerCategory> remnantsFinderForContext();
// Fresh instances of every leftovers finder of this computer, in their order.
std::vector<std::shared_ptr<IDiskCleanerCategory>> thisComputerFinders();

}  // namespace purgora
