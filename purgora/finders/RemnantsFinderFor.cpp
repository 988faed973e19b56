/*
 * Builds the remnants category for the current process context. On this computer it is a
 * ThisComputerLeftovers over fresh Flatpak, Snap, AppImage and launcher finders; for any other
 * source it is the single RemnantsFinder.
 */
#include "purgora/finders/RemnantsFinderFor.h"

#include "fundora/platform/ProcessContext.h"
#include "purgora/finders/AppImageRemnantsFinder.h"
#include "purgora/finders/FlatpakRemnantsFinder.h"
#include "purgora/finders/LauncherRemnantsFinder.h"
#include "purgora/finders/RemnantsFinder.h"
#include "purgora/finders/SnapRemnantsFinder.h"
#include "purgora/finders/ThisComputerLeftovers.h"

namespace purgora {

// Each call makes new instances, so two categories built from it never share a finder's result or
// notes.
std::vector<std::shared_ptr<IDiskCleanerCategory>> thisComputerFinders() {
    // One line per kind of leftover, in the order their rows are found.
    return {
        std::make_shared<FlatpakRemnantsFinder>(),
        std::make_shared<SnapRemnantsFinder>(),
        std::make_shared<AppImageRemnantsFinder>(),
        std::make_shared<LauncherRemnantsFinder>(),
    };
}

std::shared_ptr<IDiskCleanerCategory> remnantsFinderForContext() {
    // Only the thisComputer source gets the merged leftovers; every other source falls through to
    // RemnantsFinder.
    if (fundora::platform::current()->source == fundora::platform::Source::thisComputer)
        return std::make_shared<ThisComputerLeftovers>(thisComputerFinders());
    return std::make_shared<RemnantsFinder>();
}

}  // namespace purgora
