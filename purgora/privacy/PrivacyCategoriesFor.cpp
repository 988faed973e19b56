/*
 * Chooses the set of privacy categories by the source of the current process context.
 */
#include "purgora/privacy/PrivacyCategoriesFor.h"

#include "fundora/platform/ProcessContext.h"
#include "purgora/linux/ThisComputerPrivacy.h"
#include "purgora/privacy/PrivacyCategories.h"

namespace purgora {

PrivacyCategoryList privacyCategoriesForContext() {
    // Every other source gets the predefined categories for a Mac volume.
    if (fundora::platform::current()->source == fundora::platform::Source::thisComputer)
        return desktop::thisComputerPrivacyCategories();
    return predefinedPrivacyCategories();
}

}  // namespace purgora
