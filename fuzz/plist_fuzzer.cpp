// libFuzzer target: the property-list reader must neither crash nor hang on any bytes.
#include <cstddef>
#include <cstdint>

#include "fundora/plist/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto value = fundora::platform::PropertyList::parse(reinterpret_cast<const char*>(data), size);
    if (value) (void)value->string("CFBundleIdentifier");
    return 0;
}
