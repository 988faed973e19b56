/*
 * Lists the Trash folder's top level and appends each entry as a measured item of the inherited
 * result.
 */
#include "purgora/finders/RecycleBinFinder.h"

#include "fundora/Directory.h"
#include "purgora/finders/FolderListing.h"

namespace purgora {

RecycleBinFinder::RecycleBinFinder()
    : PredefinedFinder(Image::named("NSImageNameTrashFull"), "RECYCLE_BIN", "RECYCLE_BIN_FINDER_DESC") {}

void RecycleBinFinder::search() {
    appendEntries(listing::topLevel(fundora::Directory::url(fundora::Directory::trash), stopToken()));
}

}  // namespace purgora
