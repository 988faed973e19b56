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
#include <stop_token>
#include <string>
#include <vector>

namespace fundora::fs {

// What a measurement finds below an item: the sum of logical sizes, and the newest
// modification time (seconds since 1970) of the item itself or anything below it.
struct TreeStats {
    std::uint64_t size = 0;
    std::int64_t newestModification = 0;
};

// 0 when the path is missing or not a folder. A stop ends the walk early (partial sum).
std::uint64_t folderSize(const std::string& hostPath, std::stop_token stop = {});

// Each item measured by the item rule (a file's own size and time, a folder's recursive
// figures, zeros when missing), in order. A stop leaves the items not yet measured at 0.
std::vector<TreeStats> measureItems(const std::vector<std::string>& hostPaths, std::stop_token stop = {});

// As folderSize, with the number of threads fixed (1 = strictly sequential); for benchmarks.
std::uint64_t folderSize(const std::string& hostPath, unsigned threads);

}  // namespace fundora::fs
