/*
 * Provides the lookup of library strings and the base constructor that every privacy category
 * shares.
 */
#include "purgora/privacy/PrivacyCategory.h"

#include "fundora/apps/FileIconManager.h"
#include "fundora/text/Strings.h"

namespace purgora {

std::string privacyText(const std::string& key) {
    return fundora::platform::L(fundora::platform::StringTable::library, key);
}

// Members are initialised in declaration order, icon_ before result_, so the result receives the
// icon that was already loaded. Reordering those fields would hand it an empty one.
PrivacyCategory::PrivacyCategory(const std::string& applicationName, const std::string& nameKey,
                                 std::optional<std::string> bundleIdentifier)
    : icon_(fundora::FileIconManager::shared().icon(applicationName)),
      result_(std::make_shared<CleanerResult>(privacyText(nameKey), icon_, std::nullopt, std::nullopt, std::nullopt)),
      bundleIdentifier_(std::move(bundleIdentifier)) {}

}  // namespace purgora
