/*
 * Each call reads and parses the file afresh; nothing is cached between counts.
 */
#include "purgora/finders/PropertyListReader.h"

#include "fundora/plist/PropertyList.h"

namespace purgora {

long PropertyListReader::arrayCount(const fundora::Url& url, const std::string& key) {
    const auto plist = fundora::platform::PropertyList::readVolumeFile(url.path);
    if (!plist || !plist->dict()) return 0;
    const auto* value = plist->find(key);
    const auto* array = value ? value->array() : nullptr;
    // The array's size_t count is narrowed to long.
    return array ? static_cast<long>(array->size()) : 0;
}

}  // namespace purgora
