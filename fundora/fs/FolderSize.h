#pragma once
// The recursive size of a folder: the sum of the logical sizes (st_size) of every
// non-folder entry below it, hidden ones and package contents included. Links count
// their own size and are never followed; other file systems mounted inside are not
// entered. Unreadable entries count 0.
//
// Each call measures with one pool of threads (see SizingPool.h for its rules): the
// calling thread first, helpers once there is work for them, as many as the process may
// use CPUs, more while they wait on the disk. Memory stays bounded by the depth of the
// tree. Thread-safe: no shared state between calls.
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "fundora/fs/ItemIdentity.h"

namespace fundora::fs {

// What a measurement finds below an item: the sum of logical sizes, and the newest
// modification time (seconds since 1970) of the item itself or anything below it.
struct TreeStats {
    std::uint64_t size = 0;
    std::int64_t newestModification = 0;
    // Which object was measured, read from the descriptor the measurement opened (before
    // walking it); unknown when nothing could be opened.
    ItemIdentity identity;
};

// How many threads a pool may run.
struct PoolSettings {
    unsigned threads = 0;     // for work that keeps CPUs busy; 0: the CPUs the process may use
    unsigned maxThreads = 0;  // while threads wait on the disk; 0: 16 x threads, 16 to 64
    bool testAssumesDiskWaits = false;  // for tests: grow as if every walk kept waiting on the disk
};

// 0 when the path is missing or not a folder. A stop ends the walk early (partial sum).
std::uint64_t folderSize(const std::string& hostPath, std::stop_token stop = {});

// Each item measured by the item rule (a file's own size and time, a folder's recursive
// figures, zeros when missing), in order. A stop leaves the items not yet measured at 0.
std::vector<TreeStats> measureItems(const std::vector<std::string>& hostPaths, std::stop_token stop = {});
std::vector<TreeStats> measureItems(const std::vector<std::string>& hostPaths, const PoolSettings& settings,
                                    std::stop_token stop = {});

// As folderSize, with exactly this many threads and no growth (1 = strictly sequential).
std::uint64_t folderSize(const std::string& hostPath, unsigned threads);

}  // namespace fundora::fs
