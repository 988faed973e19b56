#pragma once
// The recursive size of a folder: the sum of the logical sizes (st_size) of every
// non-folder entry below it, hidden ones and package contents included. Links count
// their own size and are never followed; other file systems mounted inside are not
// entered. Unreadable entries count 0.
//
// The walk starts on the calling thread; once a folder proves large, helper threads
// (one per further core) join and take over whole subfolders. Memory stays bounded by
// the depth of the tree. Thread-safe: no shared state between calls.
#include <cstdint>
#include <string>

namespace fundora::fs {

// 0 when the path is missing or not a folder.
std::uint64_t folderSize(const std::string& hostPath);

// As folderSize, with the number of threads fixed (1 = strictly sequential); for benchmarks.
std::uint64_t folderSize(const std::string& hostPath, unsigned threads);

}  // namespace fundora::fs
