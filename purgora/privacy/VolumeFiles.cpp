/*
 * Splits a host path at its last slash, keeps the final component as the name, and opens the
 * parent read-only as a directory, with close-on-exec set.
 */
#include "purgora/privacy/VolumeFiles.h"

#include <fcntl.h>

namespace purgora {

VolumeFolder openParentFolder(const std::string& hostPath) {
    VolumeFolder out;
    const std::size_t slash = hostPath.find_last_of('/');
    // A path with no slash, or one ending in '/', returns an invalid folder and an empty name.
    if (slash == std::string::npos || slash + 1 >= hostPath.size()) return out;
    // "/b" gives parent "/"; "/a/b" gives "/a".
    const std::string parent = slash == 0 ? "/" : hostPath.substr(0, slash);
    out.name = hostPath.substr(slash + 1);
    out.folder.reset(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return out;
}

}  // namespace purgora
