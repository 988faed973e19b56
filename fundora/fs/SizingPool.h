#pragma once
// The threads of one measurement: a scan's list of items, or one folder. One pool per
// call, never one per item, so threads never nest.
//
// Rules:
// - The calling thread works too. Helpers start at once for a scan of many items (each
//   item is handed out whole, and a small one never calls for help); otherwise once a
//   walk has passed a few dozen folders and has folders worth handing over. Never more
//   threads than there is work for.
// - Items are opened relative to their parent folder's descriptor, each folder resolved
//   once per thread rather than from the volume root for every item; a folder is opened
//   to be read at once, and its one status gives its identity and the walk's root.
// - CPU-bound work gets as many threads as the process may use CPUs (`threads`, from
//   platform::usableCpus()). A thread whose walk keeps blocking on the disk (a cold
//   cache: it gives the CPU up at least once per four folders or items, or twice per
//   1,024 entries of a large folder statted in inode order (they wait seldom but long), and
//   spends over a quarter of its time asleep in the kernel, neither running nor waiting for a CPU, as
//   the kernel's per-thread scheduling figures say) makes the pool grow by one; a CPU
//   taken by other processes, or a wait for work, never does. It grows up to
//   `maxThreads`, while no thread is idle and the new one would find work at once, so
//   that more requests are in flight than there are CPUs. A grown thread that runs out of work asks for more like
//   the others and ends when none comes within a moment: the pool shrinks back.
// - Items are handed out one by one; only once none are left do idle threads ask the
//   walks for work. A walk then gives half of its shallowest folder list holding at least
//   two folders it has not started, and keeps one: a chain of folders stays on one
//   thread. A walk given a list enters one of its folders before giving any away, so
//   work never goes back and forth. A large folder (thousands of entries) starts the
//   helpers too: while it is read, idle threads are handed each further directory
//   read's entries to stat, lowest inode first; the entries no thread took are statted
//   once it is read whole, sorted by inode number, idle threads handed the upper half of
//   the inodes left (split again as more threads ask): each thread sweeps one range of
//   the inode table.
// - A helper thread the system refuses (process or thread limit) is done without: the
//   measurement carries on, with the calling thread alone if need be.
// - A stop ends every walk at its next folder or directory read; figures are then partial.
// Thread-safe: separate calls share nothing.
#include <cstdint>
#include <stop_token>
#include <string>
#include <vector>

#include "fundora/fs/FolderSize.h"

namespace fundora::fs {

// What a pool did, for tests and benchmarks.
struct PoolReport {
    unsigned threadsStarted = 0;  // helpers, beside the calling thread
    unsigned threadsRefused = 0;  // helpers the system would not start
    unsigned batchesShared = 0;   // hand-overs of folder lists between threads
};

std::vector<TreeStats> measureInPool(const std::vector<std::string>& hostPaths, const PoolSettings& settings,
                                     std::stop_token stop, PoolReport* report = nullptr);

}  // namespace fundora::fs
