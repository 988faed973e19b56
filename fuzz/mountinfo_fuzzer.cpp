// libFuzzer target: mountinfo text of any shape is read without reading past a line,
// and every mount it yields names a folder and a file system.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fundora/volumes/MountedMacVolumes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& mount : fundora::volumes::macVolumesIn(text))
        if (mount.mountPoint.empty() || mount.fileSystem.empty()) std::abort();
    return 0;
}
