#pragma once
// The system's recent-items lists (applications, documents, servers) in Application
// Support/com.apple.sharedfilelist, one item per list that exists.
#include "purgora/privacy/PrivacyCategory.h"

namespace purgora {

class RecentItemsProtector final : public PrivacyCategory {
public:
    RecentItemsProtector();
    void search() override;
};

}  // namespace purgora
