#pragma once
// How the privacy categories reach files on the volume: the folder holding a file,
// opened inside the volume root (links resolved as if the root were "/"), and the
// file's name in it. Thread-safe.
#include <string>

#include "fundora/fs/UniqueFd.h"

namespace purgora {

struct VolumeFolder {
    fundora::fs::UniqueFd folder;  // invalid when the folder could not be opened
    std::string name;              // last component of the path, not resolved
};

VolumeFolder openParentFolder(const std::string& hostPath);

}  // namespace purgora
