#include "purgora/finders/RemnantsFinderFor.h"

#include "fundora/platform/ProcessContext.h"
#include "purgora/finders/FlatpakRemnantsFinder.h"
#include "purgora/finders/RemnantsFinder.h"

namespace purgora {

std::shared_ptr<IDiskCleanerCategory> remnantsFinderForContext() {
    if (fundora::platform::current()->source == fundora::platform::Source::thisComputer)
        return std::make_shared<FlatpakRemnantsFinder>();
    return std::make_shared<RemnantsFinder>();
}

}  // namespace purgora
