/*
 * Builds the list of privacy categories for a Mac volume, as fresh shared instances.
 */
#include "purgora/privacy/PrivacyCategories.h"

#include "purgora/privacy/ArchiveProtectors.h"
#include "purgora/privacy/ChromiumProtectors.h"
#include "purgora/privacy/FirefoxProtector.h"
#include "purgora/privacy/RecentItemsProtector.h"
#include "purgora/privacy/SafariProtector.h"
#include "purgora/privacy/WhatsAppProtector.h"

namespace purgora {

// The constructors run on every call. The privacy engine calls this through its factory at each
// startSearch, so every search starts with empty results.
PrivacyCategoryList predefinedPrivacyCategories() {
    return {
        std::make_shared<SafariProtector>(),      std::make_shared<ChromeProtector>(),
        std::make_shared<FirefoxProtector>(),     std::make_shared<OperaProtector>(),
        std::make_shared<VivaldiProtector>(),     std::make_shared<BraveProtector>(),
        std::make_shared<MessagesProtector>(),    std::make_shared<RecentItemsProtector>(),
        std::make_shared<ThunderbirdProtector>(), std::make_shared<WhatsAppProtector>(),
    };
}

}  // namespace purgora
