#pragma once
// Safari: its history database (items, tags, visits), the history property lists
// (recently closed tabs, downloads, top sites) as one group, its saved form values,
// and its search descriptions. Each item only when it has something to show.
#include <vector>

#include "purgora/privacy/PrivacyCategory.h"

namespace purgora {

class SafariProtector final : public PrivacyCategory {
public:
    SafariProtector();
    void search() override;

    // Every trace entry of Safari's folder (Files::Safari::names()), in that order.
    const std::vector<fundora::Url> files;
    // Library/Safari.
    const fundora::Url baseUrl;
};

}  // namespace purgora
