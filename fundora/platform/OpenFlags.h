#pragma once
// Open flags whose spelling differs between systems, named for what they are for.
// Linux implementation: this header. A macOS backend maps kOpenToName to O_SEARCH for a
// folder (with O_DIRECTORY) and to O_RDONLY | O_SYMLINK for an item that must not be
// followed (see docs/macos.md). Plain constants; usable from any thread.
#include <fcntl.h>

namespace fundora::platform {

// Opens an item only to name it — for fstat, the *at calls and its identity — without
// read permission on it and without reading anything of it.
inline constexpr int kOpenToName = O_PATH;

}  // namespace fundora::platform
