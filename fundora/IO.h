#pragma once
// The one size text of the interface: "0 B", "1023 B", "1.5 KB", "1024 KB", "1 MB"...
// Units are powers of 1024 written KB, MB, GB, TB, PB, EB; the separator is always ".".
#include <cstdint>
#include <string>

namespace fundora::IO {

std::string sizeString(std::uint64_t bytes);

}  // namespace fundora::IO
