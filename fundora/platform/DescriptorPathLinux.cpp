/*
 * Both functions build the /proc/self/fd/<n> entry of a descriptor. descriptorPath() reads that
 * link's target, and pathThroughDescriptor() appends a name so the kernel resolves it through the
 * open folder.
 */
#include "fundora/platform/DescriptorPath.h"

#include <unistd.h>

namespace fundora::platform {
namespace {
std::string procEntry(int fd) { return "/proc/self/fd/" + std::to_string(fd); }
}  // namespace

std::optional<std::string> descriptorPath(int fd) {
    if (fd < 0) return std::nullopt;
    char buffer[4096];
    const ssize_t n = ::readlink(procEntry(fd).c_str(), buffer, sizeof buffer);
    // readlink adds no NUL, and a result filling the whole buffer may be cut short, so it is
    // refused; targets that are not absolute paths are refused too.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof buffer || buffer[0] != '/') return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string pathThroughDescriptor(int folderFd, const std::string& name) { return procEntry(folderFd) + "/" + name; }

}  // namespace fundora::platform
