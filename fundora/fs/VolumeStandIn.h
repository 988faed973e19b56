#pragma once
// Temporary: the volume resolver's two entry points, opened the plain way, until the
// resolver itself is in place. Same names and contract as platform/VolumePath.h.
#include <fcntl.h>

#include <cerrno>
#include <string>

#include "fundora/fs/UniqueFd.h"

namespace fundora::platform {

inline fs::UniqueFd openInVolume(const std::string& hostPath, int flags) {
    return fs::UniqueFd(::open(hostPath.c_str(), flags | O_CLOEXEC));
}

struct OpenedParent {
    fs::UniqueFd folder;
    std::string name;
};

inline OpenedParent openParentInVolume(const std::string& hostPath) {
    OpenedParent out;
    const auto slash = hostPath.rfind('/');
    out.name = slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
    const std::string parent =
        slash == std::string::npos ? "." : slash == 0 ? "/" : hostPath.substr(0, slash);
    out.folder = fs::UniqueFd(::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return out;
}

}  // namespace fundora::platform
