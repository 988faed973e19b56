#pragma once
// WhatsApp's disposable data: the entries at any depth below its container's
// Data/Library/Application Support whose name is one of filesAndDirectories (caches,
// cookies, crash logs, storage of its embedded browser). One item per match, in
// listing order; a matched folder goes whole and is not searched further.
#include "purgora/finders/PredefinedFinder.h"

namespace purgora {

class WhatsAppFinder final : public PredefinedFinder {
public:
    WhatsAppFinder();
    void search() override;

    const std::vector<std::string> filesAndDirectories;
};

}  // namespace purgora
