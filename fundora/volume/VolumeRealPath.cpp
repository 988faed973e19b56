#include "fundora/volume/VolumeRealPath.h"

#include <fcntl.h>
#include <unistd.h>

#include "fundora/platform/ProcessContext.h"
#include "fundora/volume/VolumePath.h"

namespace fundora::platform {
namespace {

std::optional<std::string> descriptorPath(int fd) {
    if (fd < 0) return std::nullopt;
    char buffer[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer || buffer[0] != '/') return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace

std::optional<std::string> realPathInVolume(int fd) {
    const std::string root = current()->volumeRoot;
    const auto item = descriptorPath(fd);
    const fs::UniqueFd rootFd = openInVolume(root, O_PATH | O_DIRECTORY);
    const auto realRoot = descriptorPath(rootFd.get());
    if (!item || !realRoot) return std::nullopt;
    if (*realRoot == "/") return *item;
    if (*item == *realRoot) return root;
    if (item->compare(0, realRoot->size() + 1, *realRoot + "/") != 0) return std::nullopt;
    return (root == "/" ? "" : root) + item->substr(realRoot->size());
}

std::optional<std::string> realPathInVolume(const std::string& hostPath) {
    const fs::UniqueFd item = openInVolume(hostPath, O_PATH);
    if (!item) return std::nullopt;
    return realPathInVolume(item.get());
}

}  // namespace fundora::platform
