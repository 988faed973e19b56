#pragma once
// The path an item on the volume really has: every link along it resolved inside the
// volume (as openInVolume resolves it, the volume root acting as "/"), written below
// the volume root as the process context names it — a root reached through links on
// this machine (a linked /mnt, a linked temporary folder) keeps the spelling it was
// given. Reading through the result never follows a link of the volume on this
// machine's terms. Linux: the descriptor's /proc/self/fd entry. Thread-safe.
#include <optional>
#include <string>

namespace fundora::platform {

// nullopt when the item cannot be opened inside the volume.
std::optional<std::string> realPathInVolume(const std::string& hostPath);
// The same for an item already open (a descriptor of openInVolume); nullopt when it is
// not below the volume root.
std::optional<std::string> realPathInVolume(int fd);

}  // namespace fundora::platform
