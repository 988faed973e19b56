#include "fundora/FileUrl.h"

#include "fundora/Path.h"

namespace fundora {

FileUrl::FileUrl(Url u) : url(std::move(u)), size(Path::itemSize(url)), name(url.lastPathComponent()) {}

}  // namespace fundora
