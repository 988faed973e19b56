// libFuzzer target: the .trashinfo reader and the percent-encoding must neither crash
// nor hang on any bytes, and encoding then decoding gives back every path unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fundora/trash/TrashInfo.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    (void)fundora::trash::trashInfoPath(text);
    (void)fundora::trash::percentDecode(text);
    if (fundora::trash::percentDecode(fundora::trash::percentEncodePath(text)) != text) std::abort();
    // A written record names exactly the path it was written for.
    if (!text.empty() && text.find('\0') == std::string::npos &&
        fundora::trash::trashInfoPath(fundora::trash::trashInfoText(text, 0)) != text)
        std::abort();
    return 0;
}
