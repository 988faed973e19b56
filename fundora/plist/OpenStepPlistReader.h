#pragma once
// A reader of old-style text property lists (the OpenStep form: `{ key = value; }`,
// `( a, b )`, `<0fbd>`, quoted and bare strings, // and /* */ comments), which macOS
// still reads, Info.plist files included. A top level of bare `key = value;` pairs
// (the strings-file form) reads as a dictionary.
//
// Bounded and hostile-input safe: one pass over the text, nesting deeper than
// `maxDepth` refused, every escape checked, strings that are not valid UTF-8 refused;
// malformed input gives nullopt. Thread-safe: no state.
#include <optional>
#include <string_view>

#include "fundora/plist/PropertyList.h"

namespace fundora::platform {

// `text` is UTF-8 (the caller has removed a byte-order mark or converted UTF-16).
std::optional<PlistValue> readOpenStepPlist(std::string_view text, int maxDepth);

}  // namespace fundora::platform
