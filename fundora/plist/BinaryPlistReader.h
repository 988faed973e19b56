#pragma once
// A reader of binary property lists ("bplist00") into plain values. libplist's own
// binary reader aborts the whole process on some crafted files (a dictionary key that
// does not come out as a key), which a scanner of arbitrary disks cannot risk; this
// reader checks every offset, count and reference, refuses cycles and deep nesting,
// and fails cleanly instead. Thread-safe: no state.
#include <cstddef>
#include <optional>

#include "fundora/plist/PropertyList.h"

namespace fundora::platform {

std::optional<PlistValue> readBinaryPlist(const unsigned char* bytes, std::size_t size, int maxDepth);

}  // namespace fundora::platform
