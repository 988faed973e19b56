#pragma once
// Shows an item in a file-manager window opened at its parent folder.
#include "fundora/Url.h"

namespace fundora {

struct Finder {
    static void reveal(const Url& url);
};

}  // namespace fundora
