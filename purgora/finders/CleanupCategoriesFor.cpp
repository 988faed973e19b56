/*
 * Chooses the category list by the process context's source: this computer's categories for
 * thisComputer, the predefined ones for any other source.
 */
#include "purgora/finders/CleanupCategoriesFor.h"

#include "fundora/platform/ProcessContext.h"
#include "purgora/finders/PredefinedCategories.h"
#include "purgora/linux/ThisComputerCategories.h"

namespace purgora {

CategoryList cleanupCategoriesForContext() {
    if (fundora::platform::current()->source == fundora::platform::Source::thisComputer)
        return desktop::thisComputerCategories();
    return predefinedCategories();
}

}  // namespace purgora
