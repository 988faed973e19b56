// How the stats of one large folder are best issued with a cold cache: in the order the
// directory lists them, in the order of their inode numbers, on more threads, or as
// io_uring statx batches (when built with liburing), against `du -s --apparent-size`.
//
//   build/default/bench/bench_stat_order [--files N] [--runs R] [--warm]
//
// Builds one folder of N files (100,000 by default), lists it once per run, then stats
// every entry as each contender says. Every contender runs in a child process, caches
// dropped before each (root only; --warm keeps them), the order rotating every round.
// Prints wall time per contender, median and range, and each one against du.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#ifdef RELIKTO_BENCH_LIBURING
#include <liburing.h>
#endif

#include "BenchSupport.h"
#include "ChildRun.h"
#include "fundora/fs/RemoveTree.h"
#include "fundora/fs/UniqueFd.h"
#include "support/MacVolume.h"

namespace {

// One listed entry; the inode number serves only as the sort key for the inode-order contenders.
struct Listed {
    std::string name;
    std::uint64_t inode;
};

// Reads every entry of the open folder with raw getdents64 calls until one returns 0 (end) or a
// negative error, skipping "." and "..". The 64 KiB buffer is static, so calls must not overlap
// across threads; here each contender lists once before any worker thread starts. The descriptor's
// read position advances, so a second call on the same descriptor returns nothing.
std::vector<Listed> list(int fd) {
    std::vector<Listed> out;
    static char buffer[64 * 1024];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n <= 0) break;
        // Each record's d_reclen is the distance to the next one, and off moves past it before the
        // dot check, so skipped entries still advance the walk.
        for (long off = 0; off < n;) {
            const auto* d = reinterpret_cast<const struct dirent64*>(buffer + off);
            off += d->d_reclen;
            if (d->d_name[0] == '.' && (d->d_name[1] == 0 || (d->d_name[1] == '.' && d->d_name[2] == 0))) continue;
            out.push_back({d->d_name, d->d_ino});
        }
    }
    return out;
}

// Every contender asks statx for the same fields with the same flags, so their sums compare: links
// are stat'ed themselves, and DONT_SYNC takes cached attributes as they are.
constexpr unsigned kMask = STATX_SIZE | STATX_TYPE | STATX_MTIME;
constexpr int kFlags = AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC;

// Sums stx_size over entries [from, to) relative to the folder descriptor; a failed statx adds
// nothing and the loop goes on.
std::uint64_t statRange(int fd, const std::vector<Listed>& entries, std::size_t from, std::size_t to) {
    std::uint64_t sum = 0;
    for (std::size_t i = from; i < to; ++i) {
        struct statx sx {};
        if (::statx(fd, entries[i].name.c_str(), kFlags, kMask, &sx) == 0) sum += sx.stx_size;
    }
    return sum;
}

// Slice t covers [size*t/threads, size*(t+1)/threads): with 100,000 entries on 8 threads slice 1
// is [12,500, 25,000) and slice 7 ends at exactly 100,000, so every entry is stat'ed once. threads
// must be at least 1.
std::uint64_t plain(const std::string& folder, bool sorted, unsigned threads) {
    fundora::fs::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<Listed> entries = list(fd.get());
    if (sorted) std::sort(entries.begin(), entries.end(), [](const Listed& a, const Listed& b) { return a.inode < b.inode; });
    std::vector<std::uint64_t> sums(threads);
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back([&, t] { sums[t] = statRange(fd.get(), entries, entries.size() * t / threads, entries.size() * (t + 1) / threads); });
    // The calling thread takes slice 0, ending at size/threads where worker 1 begins; each worker
    // writes only its own sums[t], and all are joined before fd and entries go away.
    sums[0] = statRange(fd.get(), entries, 0, entries.size() / threads);
    for (auto& th : pool) th.join();
    std::uint64_t total = 0;
    for (auto s : sums) total += s;
    return total;
}

#ifdef RELIKTO_BENCH_LIBURING
// Inode order, `depth` statx requests in flight through one ring.
std::uint64_t uring(const std::string& folder, unsigned depth) {
    fundora::fs::UniqueFd fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<Listed> entries = list(fd.get());
    std::sort(entries.begin(), entries.end(), [](const Listed& a, const Listed& b) { return a.inode < b.inode; });
    io_uring ring {};
    // A ring that fails to start yields a sum of 0, which main reports as a wrong sum and the
    // child turns into exit status 1.
    if (io_uring_queue_init(depth, &ring, 0) < 0) return 0;
    // One statx buffer per request that can be in flight; the slot index travels as the request's
    // user data, so its completion finds the buffer and hands the slot back. entries is not
    // changed in the loop, so each name pointer stays valid until its request completes.
    std::vector<struct statx> slots(depth);
    std::vector<unsigned> freeSlots;
    for (unsigned i = 0; i < depth; ++i) freeSlots.push_back(i);
    std::uint64_t sum = 0;
    std::size_t next = 0, inFlight = 0;
    while (next < entries.size() || inFlight > 0) {
        // Queues requests until the entries run out, every slot is taken, or the ring has no free
        // submission entry.
        while (next < entries.size() && !freeSlots.empty()) {
            io_uring_sqe* sqe = io_uring_get_sqe(&ring);
            if (!sqe) break;
            const unsigned slot = freeSlots.back();
            freeSlots.pop_back();
            io_uring_prep_statx(sqe, fd.get(), entries[next].name.c_str(), kFlags, kMask, &slots[slot]);
            io_uring_sqe_set_data64(sqe, slot);
            ++next;
            ++inFlight;
        }
        io_uring_submit_and_wait(&ring, 1);
        io_uring_cqe* cqe = nullptr;
        unsigned head = 0, seen = 0;
        // Drains every completion ready now; a negative res only frees the slot.
        io_uring_for_each_cqe(&ring, head, cqe) {
            const auto slot = static_cast<unsigned>(io_uring_cqe_get_data64(cqe));
            if (cqe->res == 0) sum += slots[slot].stx_size;
            freeSlots.push_back(slot);
            --inFlight;
            ++seen;
        }
        // Marks the seen completions consumed; without it the same ones would be visited again.
        io_uring_cq_advance(&ring, seen);
    }
    io_uring_queue_exit(&ring);
    return sum;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    long files = 100000;
    int runs = 3;
    bool cold = true;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // A flag given last without a value reads "0", so a bare --files builds no files.
        const char* next = i + 1 < argc ? argv[i + 1] : "0";
        if (a == "--files") files = std::atol(next), ++i;
        else if (a == "--runs") runs = std::max(1, std::atoi(next)), ++i;
        else if (a == "--warm") cold = false;
    }
    // Caches are dropped here first, so a missing permission stops the run before the folder is
    // built.
    if (cold && !bench::dropCaches()) {
        std::printf("cold runs drop the caches: run as root, or pass --warm\n");
        return 2;
    }
    testsupport::TempDir dir;
    const std::string folder = dir.path() + "/flat";
    testsupport::makeFolders(folder);
    for (long i = 0; i < files; ++i) testsupport::writeFile(folder + "/f" + std::to_string(i), std::string(static_cast<size_t>(i % 61), 'x'));
    // The reference sum: listed order on one thread, the plainest way to stat every entry.
    const std::uint64_t expected = plain(folder, false, 1);

    std::map<std::string, std::function<std::uint64_t()>> contenders = {
        {"listed order, 1 thread", [&] { return plain(folder, false, 1); }},
        {"inode order, 1 thread", [&] { return plain(folder, true, 1); }},
        {"inode order, 2 threads", [&] { return plain(folder, true, 2); }},
        {"inode order, 8 threads", [&] { return plain(folder, true, 8); }},
        {"inode order, 32 threads", [&] { return plain(folder, true, 32); }},
#ifdef RELIKTO_BENCH_LIBURING
        {"io_uring, 32 in flight", [&] { return uring(folder, 32); }},
        {"io_uring, 256 in flight", [&] { return uring(folder, 256); }},
#endif
    };
    // Each contender runs once in this process to check its sum; a mismatch is printed and the
    // timing still goes on.
    for (auto& [name, run] : contenders)
        if (run() != expected) std::printf("%s: wrong sum\n", name.c_str());
    std::map<std::string, std::function<int()>> children;
    // run is copied into each closure, so a child owns its own function; exit status 0 means a
    // non-zero sum.
    for (auto& [name, run] : contenders) children[name] = [run = run] { return run() > 0 ? 0 : 1; };
    children["du"] = [&] { return bench::exec({"du", "-s", "--apparent-size", folder}, false); };
    std::vector<std::string> order;
    for (const auto& [name, _] : children) order.push_back(name);
    std::map<std::string, std::vector<bench::Run>> results;
    for (int round = 0; round < runs; ++round) {
        // Rotating by one each round gives every contender, du included, a different position in
        // turn.
        std::rotate(order.begin(), order.begin() + 1, order.end());
        for (const auto& name : order) results[name].push_back(bench::inChild(children[name], cold));
    }
    std::printf("%s cache, one folder of %ld files, %d rounds: wall s median [min-max], / du median [min-max]\n",
                cold ? "cold" : "warm", files, runs);
    for (const auto& [name, rs] : results) {
        std::vector<double> wall, ratio;
        for (int i = 0; i < runs; ++i) {
            wall.push_back(rs[static_cast<size_t>(i)].wall);
            // Each run is divided by du's run from the same round, so both are paired under the
            // same conditions.
            ratio.push_back(rs[static_cast<size_t>(i)].wall / results["du"][static_cast<size_t>(i)].wall);
        }
        std::printf("%-26s %7.3f %s  %s\n", name.c_str(), bench::median(wall), bench::range(wall).c_str(), bench::range(ratio).c_str());
    }
    return 0;
}
