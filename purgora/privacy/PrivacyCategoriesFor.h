#pragma once
// The privacy categories of the place the process context names, new instances on
// every call: the Mac volume's predefined ones, or this computer's
// (purgora/linux/ThisComputerPrivacy.h). The one place that picks them by source; a
// privacy engine made without a factory loads these.
#include "purgora/privacy/IPrivacyProtectorCategory.h"

namespace purgora {

PrivacyCategoryList privacyCategoriesForContext();

}  // namespace purgora
