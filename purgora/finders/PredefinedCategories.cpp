/*
 * Assembles the library's predefined cleanup categories into one CategoryList. Each call makes new
 * finder instances through std::make_shared, so two lists never share a finder, and a search
 * through one list appends nothing to the results of another.
 */
#include "purgora/finders/PredefinedCategories.h"

#include "purgora/finders/AppleAppFinders.h"
#include "purgora/finders/ApplicationStatesFinder.h"
#include "purgora/finders/BrowserFinders.h"
#include "purgora/finders/CrashesFinder.h"
#include "purgora/finders/MessagingAndMediaFinders.h"
#include "purgora/finders/OldVersionsFinder.h"
#include "purgora/finders/RecycleBinFinder.h"
#include "purgora/finders/UserCacheFinder.h"
#include "purgora/finders/WhatsAppFinder.h"
#include "purgora/finders/XcodeFinder.h"

namespace purgora {

CategoryList predefinedCategories() {
    // The entries run in class-name order, two to a line. A new finder takes its place in that
    // order, and its header must be included above, so the list keeps matching the scan order its
    // header documents.
    return {
        std::make_shared<AppleMapsFinder>(),       std::make_shared<AppleMusicFinder>(),
        std::make_shared<AppleTvFinder>(),         std::make_shared<ApplicationStatesFinder>(),
        std::make_shared<BraveFinder>(),           std::make_shared<ChromeFinder>(),
        std::make_shared<CrashesFinder>(),         std::make_shared<FaceTimeFinder>(),
        std::make_shared<FirefoxFinder>(),         std::make_shared<MailAttachmentsFinder>(),
        std::make_shared<MessagesFinder>(),        std::make_shared<MessengerFinder>(),
        std::make_shared<OldVersionsFinder>(),     std::make_shared<RecycleBinFinder>(),
        std::make_shared<SafariFinder>(),          std::make_shared<SpotifyFinder>(),
        std::make_shared<ThunderbirdFinder>(),     std::make_shared<UserCacheFinder>(),
        std::make_shared<WhatsAppFinder>(),        std::make_shared<XcodeFinder>(),
    };
}

}  // namespace purgora
