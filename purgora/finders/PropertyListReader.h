#pragma once
// Counts the entries of one array in a property-list file (XML or binary), read
// through the platform's checked property-list reader. Stateless; any thread.
#include <string>

#include "fundora/Url.h"

namespace purgora {

struct PropertyListReader {
    // The number of elements of the array under `key` of the file's top-level
    // dictionary. 0 for every failure: a missing or unreadable file, a malformed
    // property list, a top level that is not a dictionary, a missing key or a value
    // that is not an array.
    static long arrayCount(const fundora::Url& url, const std::string& key);
};

}  // namespace purgora
