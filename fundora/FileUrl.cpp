/*
 * Builds FileUrl entries: the name comes from the Url's last component, the identity from
 * Path::identity unless given, and only the one-argument form measures the size itself.
 */
#include "fundora/FileUrl.h"

#include "fundora/Path.h"

namespace fundora {

FileUrl::FileUrl(Url u) : url(std::move(u)), name(url.lastPathComponent()), identity(Path::identity(url)) {
    size = Path::itemSize(url);
}

FileUrl::FileUrl(Url u, std::uint64_t measuredSize)
    : url(std::move(u)), size(measuredSize), name(url.lastPathComponent()), identity(Path::identity(url)) {}

FileUrl::FileUrl(Url u, std::uint64_t measuredSize, fs::ItemIdentity id)
    : url(std::move(u)), size(measuredSize), name(url.lastPathComponent()), identity(id) {}

}  // namespace fundora
