// libFuzzer target: bookmark data of any content resolves or is refused, never crashes.
#include <cstdint>

#include "fundora/settings/Bookmarks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fundora::platform::Bookmarks::Data bytes(data, data + size);
    (void)fundora::platform::Bookmarks::resolve(bytes);
    return 0;
}
