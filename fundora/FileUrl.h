#pragma once
// A file-system entry of a finding, with its size measured once, when it is made
// (a file's size, a folder's recursive size, 0 when nothing is there), and the
// identity of the object that was there (device, inode, kind, birth time: see
// fs/ItemIdentity.h). Neither is refreshed: a FileUrl made before a deletion keeps its
// old size, and deleting it through Path::removeScanned removes only that object.
//
// Shared between a result and the app's rows through std::shared_ptr; not
// synchronised: it is made on a worker thread and handed over when the run ends.
#include <cstdint>
#include <string>

#include "fundora/Url.h"
#include "fundora/fs/ItemIdentity.h"

namespace fundora {

class FileUrl {
public:
    // Takes the identity of what is at the URL, then measures it.
    explicit FileUrl(Url url);
    // An entry whose size the caller has just measured (see Path::itemSizes); the
    // identity is taken now.
    FileUrl(Url url, std::uint64_t measuredSize);
    // An entry whose identity and size the caller took, the identity first.
    FileUrl(Url url, std::uint64_t measuredSize, fs::ItemIdentity identity);

    Url url;
    std::uint64_t size = 0;
    std::string name;
    bool isSelected = false;
    fs::ItemIdentity identity;
};

}  // namespace fundora
