#pragma once
// Paths that go through an open descriptor, for the few interfaces that take a path and
// must still reach exactly the object a descriptor holds (SQLite's file names, the real
// path of an item opened inside the volume).
//
// Linux implementation: DescriptorPathLinux.cpp, through /proc/self/fd. A macOS backend
// has no path that passes through a descriptor: descriptorPath() is fcntl(F_GETPATH),
// and pathThroughDescriptor() becomes that path joined with the name, the opened file
// then checked against the identity the caller expects (see docs/macos.md).
// Stateless; callable from any thread.
#include <optional>
#include <string>

namespace fundora::platform {

// The absolute path the system holds for an open descriptor; none for a negative
// descriptor, a path it cannot give, or one that is not absolute.
std::optional<std::string> descriptorPath(int fd);

// A path to `name` inside the open folder `folderFd` that the system resolves through
// the descriptor itself, whatever has been renamed or linked along the folder's path
// since it was opened. `name` is one component.
std::string pathThroughDescriptor(int folderFd, const std::string& name);

}  // namespace fundora::platform
