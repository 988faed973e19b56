#include "fundora/FileUrl.h"

#include "fundora/Path.h"

namespace fundora {

FileUrl::FileUrl(Url u) : url(std::move(u)), size(Path::itemSize(url)), name(url.lastPathComponent()) {}

FileUrl::FileUrl(Url u, std::uint64_t measuredSize)
    : url(std::move(u)), size(measuredSize), name(url.lastPathComponent()) {}

}  // namespace fundora
