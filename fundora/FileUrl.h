#pragma once
// A file-system entry of a finding, with its size measured once, when it is made
// (a file's size, a folder's recursive size, 0 when nothing is there). The size is
// not refreshed: a FileUrl made before a deletion keeps its old size.
//
// Shared between a result and the app's rows through std::shared_ptr; not
// synchronised: it is made on a worker thread and handed over when the run ends.
#include <cstdint>
#include <string>

#include "fundora/Url.h"

namespace fundora {

class FileUrl {
public:
    explicit FileUrl(Url url);
    // An entry whose size the caller has just measured (see Path::itemSizes).
    FileUrl(Url url, std::uint64_t measuredSize);

    Url url;
    std::uint64_t size = 0;
    std::string name;
    bool isSelected = false;
};

}  // namespace fundora
