/*
 * Builds the Linux desktop's cleanup categories as a fresh list of four finders on each call;
 * their order in the list is the order they are searched.
 */
#include "purgora/linux/ThisComputerCategories.h"

#include "purgora/linux/BrowserCachesFinder.h"
#include "purgora/linux/DesktopTrashFinder.h"
#include "purgora/linux/FlatpakCachesFinder.h"
#include "purgora/linux/ThumbnailsFinder.h"

namespace purgora::desktop {

CategoryList thisComputerCategories() {
    return {std::make_shared<ThumbnailsFinder>(), std::make_shared<BrowserCachesFinder>(),
            std::make_shared<FlatpakCachesFinder>(), std::make_shared<DesktopTrashFinder>()};
}

}  // namespace purgora::desktop
