#pragma once
// What every privacy category shares: its result, named by a key of the library's
// string table, the icon of its application, and its bundle identifier.
#include "purgora/privacy/IPrivacyProtectorCategory.h"

namespace purgora {

class PrivacyCategory : public IPrivacyProtectorCategory {
public:
    std::shared_ptr<CleanerResult> result() const override { return result_; }
    std::optional<Image> icon() const override { return icon_; }
    std::optional<std::string> bundleIdentifier() const override { return bundleIdentifier_; }

protected:
    // `applicationName` names the application whose icon the category shows.
    PrivacyCategory(const std::string& applicationName, const std::string& nameKey,
                    std::optional<std::string> bundleIdentifier);

    std::optional<Image> icon_;
    std::shared_ptr<CleanerResult> result_;
    std::optional<std::string> bundleIdentifier_;
};

// The library's text for a key.
std::string privacyText(const std::string& key);

}  // namespace purgora
