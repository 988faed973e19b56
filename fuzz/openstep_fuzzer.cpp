// libFuzzer target: the old-style (text) property-list reader and the text decoding in
// front of it (byte-order marks, UTF-16) must neither crash nor hang on any bytes, and
// whatever they accept holds only valid UTF-8 strings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fundora/plist/OpenStepPlistReader.h"
#include "fundora/plist/PlistText.h"
#include "fundora/plist/PropertyList.h"

namespace {

void checkStrings(const fundora::platform::PlistValue& value) {
    using fundora::platform::PlistValue;
    if (const auto* s = value.str()) {
        if (!fundora::platform::plisttext::isValidUtf8(*s)) std::abort();
    } else if (const auto* a = value.array()) {
        for (const auto& item : *a) checkStrings(item);
    } else if (const auto* d = value.dict()) {
        for (const auto& [key, item] : *d) {
            if (!fundora::platform::plisttext::isValidUtf8(key)) std::abort();
            checkStrings(item);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto value = fundora::platform::readOpenStepPlist(text, fundora::platform::PropertyList::kMaxDepth))
        checkStrings(*value);
    if (auto decoded = fundora::platform::plisttext::decodedText(text.data(), text.size()))
        (void)fundora::platform::readOpenStepPlist(*decoded, fundora::platform::PropertyList::kMaxDepth);
    return 0;
}
