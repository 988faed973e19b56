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
#include <functional>
#include <memory>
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

// Told, on whichever pool thread did the work, how many items it finished measuring
// (0 for a part of an item that another thread handed over) and how many bytes that
// work found. Called concurrently from several threads; it must be cheap and
// thread-safe. Over a whole measurement the items add up to the items measured and the
// bytes to the sum of their sizes (an item counts once its own walk is done; parts it
// handed over may still add bytes after it).
using ItemsMeasured = std::function<void(std::size_t items, std::uint64_t bytes)>;

// One pool measuring items while they are still being found: each add() hands an item
// over at once, so the helpers measure while the caller goes on listing; finish() then
// joins in with the calling thread and answers every item's figures in the order added,
// by the item rule of measureItems. The same threads and rules as above; items reach the
// threads 16 at a time (the rest at finish()), and what finish() finds not yet taken is
// handed out without a lock, as a fixed list's items are.
//
// Thread rules: add() and finish() from one thread (the one that made the stream);
// `measured` is called on the pool's threads. A stop (the token given, or destroying the
// stream before finish()) ends every walk at its next folder; items not measured then
// stay at 0. The destructor joins every helper.
class SizingStream {
public:
    explicit SizingStream(const PoolSettings& settings = {}, std::stop_token stop = {}, ItemsMeasured measured = {});
    ~SizingStream();
    SizingStream(const SizingStream&) = delete;
    SizingStream& operator=(const SizingStream&) = delete;

    // Hands the item to the pool; answers its index in finish()'s answer.
    std::size_t add(std::string hostPath);
    // Waits until every item added is measured (or a stop); once only, later calls answer
    // nothing.
    std::vector<TreeStats> finish(PoolReport* report = nullptr);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace fundora::fs
