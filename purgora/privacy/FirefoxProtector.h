#pragma once
// Firefox: in every profile folder of Application Support/Firefox/Profiles, the
// cookies, places (bookmarks and history), favicons (with its -shm and -wal files)
// and form-history databases, each an item when one of its tables holds rows.
#include "purgora/privacy/PrivacyCategory.h"

namespace purgora {

class FirefoxProtector final : public PrivacyCategory {
public:
    FirefoxProtector();
    void search() override;
    // Appends the traces of one profile folder (the rules above), wherever it lies.
    void searchProfile(const fundora::Url& profile);
};

}  // namespace purgora
