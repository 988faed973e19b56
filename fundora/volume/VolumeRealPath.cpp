/*
 * Finds the path an open item really has on the volume: the kernel's paths of the descriptor and
 * of the volume root are read, and the root's kernel prefix is swapped for the root as the context
 * spells it.
 */
#include "fundora/volume/VolumeRealPath.h"

#include <fcntl.h>
#include <unistd.h>

#include "fundora/platform/DescriptorPath.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/volume/VolumePath.h"

namespace fundora::platform {

std::optional<std::string> realPathInVolume(int fd) {
    const std::string root = current()->volumeRoot;
    const auto item = descriptorPath(fd);
    const fs::UniqueFd rootFd = openInVolume(root, O_PATH | O_DIRECTORY);
    const auto realRoot = descriptorPath(rootFd.get());
    if (!item || !realRoot) return std::nullopt;
    if (*realRoot == "/") return *item;
    if (*item == *realRoot) return root;
    // The added slash keeps a sibling such as /mnt/vx/a from passing as inside /mnt/v.
    if (item->compare(0, realRoot->size() + 1, *realRoot + "/") != 0) return std::nullopt;
    return (root == "/" ? "" : root) + item->substr(realRoot->size());
}

std::optional<std::string> realPathInVolume(const std::string& hostPath) {
    const fs::UniqueFd item = openInVolume(hostPath, O_PATH);
    if (!item) return std::nullopt;
    return realPathInVolume(item.get());
}

}  // namespace fundora::platform
