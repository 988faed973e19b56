/*
 * Resolves a host path to the real place it names, but only when that place lies inside the
 * current volume. The item and the volume root are both opened through openInVolume, and their
 * kernel paths are read back from /proc/self/fd and compared by prefix. The answer is spelled with
 * the volume root as the context gives it.
 */
#include "fundora/platform/VolumeRealPath.h"

#include <fcntl.h>
#include <unistd.h>

#include "fundora/platform/ProcessContext.h"
#include "fundora/platform/VolumePath.h"

namespace fundora::platform {
namespace {

std::optional<std::string> descriptorPath(const fs::UniqueFd& fd) {
    if (!fd) return std::nullopt;
    char buffer[4096];
    const std::string link = "/proc/self/fd/" + std::to_string(fd.get());
    const ssize_t n = ::readlink(link.c_str(), buffer, sizeof buffer);
    // Rejects a failed read, a possibly cut-off result that fills the buffer, and link text that
    // is not an absolute path.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer || buffer[0] != '/') return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace

std::optional<std::string> realPathInVolume(const std::string& hostPath) {
    const std::string root = current()->volumeRoot;
    const auto item = descriptorPath(openInVolume(hostPath, O_PATH));
    const auto realRoot = descriptorPath(openInVolume(root, O_PATH | O_DIRECTORY));
    if (!item || !realRoot) return std::nullopt;
    if (*realRoot == "/") return *item;
    if (*item == *realRoot) return root;
    // The added "/" keeps a sibling such as "/mnt/vol2" from passing as inside "/mnt/vol".
    if (item->compare(0, realRoot->size() + 1, *realRoot + "/") != 0) return std::nullopt;
    // Example: root "/mnt/v", whose real path is "/data/v", with item "/data/v/Users/ann", gives
    // "/mnt/v/Users/ann".
    return (root == "/" ? "" : root) + item->substr(realRoot->size());
}

}  // namespace fundora::platform
