#pragma once
// The library's ten privacy categories, new instances on every call, in the order the
// privacy engine searches them: Safari, Chrome, Firefox, Opera, Vivaldi, Brave,
// Messages, recent items, Thunderbird, WhatsApp.
#include "purgora/privacy/IPrivacyProtectorCategory.h"

namespace purgora {

PrivacyCategoryList predefinedPrivacyCategories();

}  // namespace purgora
