#pragma once
// WhatsApp: the disposable data its cleanup category finds (caches, cookies, crash
// logs). search() adopts that category's result (name, icon, description and items)
// as its own and marks it low severity; the result object is replaced.
#include "purgora/privacy/PrivacyCategory.h"

namespace purgora {

class WhatsAppProtector final : public PrivacyCategory {
public:
    WhatsAppProtector();
    void search() override;
};

}  // namespace purgora
