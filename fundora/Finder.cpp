/*
 * Reveals a Url by handing the workspace its path and its parent folder's path.
 */
#include "fundora/Finder.h"

#include "fundora/platform/Workspace.h"

namespace fundora {

void Finder::reveal(const Url& url) {
    platform::Workspace::reveal(url.path, url.deletingLastPathComponent().path);
}

}  // namespace fundora
