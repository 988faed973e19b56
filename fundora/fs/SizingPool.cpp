#include "fundora/fs/SizingPool.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>

#include "fundora/fs/TreeWalk.h"
#include "fundora/platform/UsableCpus.h"
#include "fundora/volume/VolumePath.h"

namespace fundora::fs {
namespace {

// Folders a thread walks between looks at whether helpers should start or the pool grow.
constexpr unsigned kWindowFolders = 64;
// Entries a thread visits between such looks: a large folder enters no subfolder.
constexpr unsigned kWindowEntries = 1024;
// Waits on the disk that a window of a large folder's entries shows when the cache is
// cold: they are statted in inode order, and the kernel reads the inode table ahead by
// many blocks, so a thread sleeps seldom but long.
constexpr long kEntryWindowWaits = 2;
// A scan with at least this many items starts its helpers at once: items are handed
// out whole, and small ones never pass enough folders to call for help.
constexpr std::size_t kItemsForHelpersAtOnce = 16;
// A stream hands its items over this many at a time: handed and woken for each item, a
// thread that measures faster than the caller finds would sleep and wake per item.
constexpr std::size_t kStreamedItemsToWake = 16;
// How long a thread the pool grew by waits for more work before it ends. A walk gives
// work away between two folders, so a wait this long means no walk has any to give.
constexpr std::chrono::milliseconds kGrownThreadPatience{20};

double now() {
    timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// How one thread's last stretch of work went: blocked in the kernel, or merely kept
// from the CPU. The kernel's scheduling figures for the thread
// (/proc/thread-self/schedstat: time run, time spent runnable waiting for a CPU) tell
// the two apart: a CPU taken by other processes shows as waiting to run, never as
// sleep, so it never makes the pool grow. Without those figures the pool does not grow.
class BlockingWindow {
public:
    BlockingWindow() { restart(); }
    // Starts a new window (after the thread slept waiting for work, which is no disk wait).
    void restart() { last_ = sample(); }
    // True when, since the last look, the thread kept waiting on the disk: it gave the CPU
    // up voluntarily at least `minWaits` times and spent over a quarter of the time
    // asleep, neither running nor waiting to run. (A disk that answers fast, as a virtual
    // machine's does from its host, still leaves the thread on the CPU half of the time;
    // more requests in flight help there.)
    bool waitedOnDisk(long minWaits) {
        const Sample now = sample();
        const Sample before = last_;
        last_ = now;
        if (!now.scheduled || !before.scheduled) return false;
        const double wall = now.wall - before.wall;
        const double asleep = wall - (now.ran - before.ran) - (now.queued - before.queued);
        return now.switches - before.switches >= minWaits && asleep > wall / 4;
    }

private:
    struct Sample {
        double wall = 0, ran = 0, queued = 0;  // seconds
        long switches = 0;                     // voluntary
        bool scheduled = false;                // ran and queued were read
    };
    static Sample sample() {
        Sample s;
        s.wall = now();
        rusage usage {};
        ::getrusage(RUSAGE_THREAD, &usage);
        s.switches = usage.ru_nvcsw;
        UniqueFd file(::open("/proc/thread-self/schedstat", O_RDONLY | O_CLOEXEC));
        char text[96] = {};
        const ssize_t got = file ? ::read(file.get(), text, sizeof text - 1) : -1;
        unsigned long long ran = 0, queued = 0;
        if (got > 0 && std::sscanf(text, "%llu %llu", &ran, &queued) == 2) {
            s.ran = static_cast<double>(ran) / 1e9;
            s.queued = static_cast<double>(queued) / 1e9;
            s.scheduled = true;
        }
        return s;
    }
    Sample last_;
};

// Opens a scan's items the way the volume allows, each relative to its parent folder's
// descriptor: items of one folder (the usual case) resolve that folder once, not each
// item from the volume root again. One per thread.
class ItemOpener {
public:
    // The item, never through a link in its own name: a folder opened to be read
    // (`readable` set) when it is one that may be, else as a handle (O_PATH) to a file, a
    // link or a folder that cannot be read.
    UniqueFd open(const std::string& hostPath, bool& readable) {
        readable = false;
        std::string_view path(hostPath);
        while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
        const std::size_t slash = path.rfind('/');
        if (slash == std::string_view::npos || slash == 0 || !plain(path))
            return platform::openInVolume(hostPath, O_PATH | O_NOFOLLOW);
        const std::string_view parent = path.substr(0, slash);
        const std::string name(path.substr(slash + 1));
        if (!cached_ || parent != parent_) {
            platform::OpenedParent opened = platform::openParentInVolume(hostPath);
            if (!opened.folder || opened.name != name) return platform::openInVolume(hostPath, O_PATH | O_NOFOLLOW);
            parent_.assign(parent);
            folder_ = std::move(opened.folder);
            cached_ = true;
        }
        // Items are folders as a rule: opened for reading at once, a folder costs one
        // call rather than a handle and a second open of ".".
        UniqueFd folder(
            ::openat(folder_.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (folder) {
            readable = true;
            return folder;
        }
        return UniqueFd(::openat(folder_.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    }

private:
    // No empty, "." or ".." component: the string names its folder as the volume does.
    static bool plain(std::string_view path) {
        for (std::size_t at = 0; at < path.size();) {
            const std::size_t end = std::min(path.find('/', at + 1), path.size());
            const std::string_view part = path.substr(at + 1, end - at - 1);
            if (part.empty() || part == "." || part == "..") return false;
            at = end;
        }
        return true;
    }

    std::string parent_;
    UniqueFd folder_;
    bool cached_ = false;
};

class Pool;

// One thread's walks: sums what it sees into the figures of the item it works for.
class PoolVisitor final : public WalkVisitor {
public:
    explicit PoolVisitor(Pool& pool) : pool_(pool) {}

    void begin(std::size_t item) {
        item_ = item;
        stats = {};
    }
    void restartWindow() { window_.restart(); }

    void entry(const WalkContext& ctx, int dirfd, const char* name, unsigned char) override {
        if (++entries_ % kWindowEntries == 0)
            passedWindow(&ctx, ctx.inInodeOrder() ? kEntryWindowWaits : static_cast<long>(kWindowFolders / 4));
        // Only size and time are asked for, and never a sync with a remote server.
        struct statx sx {};
        if (::statx(dirfd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_SIZE | STATX_TYPE | STATX_MTIME,
                    &sx) != 0)
            return;
        stats.newestModification = std::max<std::int64_t>(stats.newestModification, sx.stx_mtime.tv_sec);
        if (!S_ISDIR(sx.stx_mode)) stats.size += sx.stx_size;
    }

    void enteredFolder(const WalkContext&, const struct stat& folder) override {
        stats.newestModification = std::max<std::int64_t>(stats.newestModification, folder.st_mtim.tv_sec);
    }

    bool shouldEnter(const WalkContext& ctx, int, const char*) override;
    // A whole item taken counts as a folder passed: a scan of many small items looks at
    // its waits too, though its walks enter no subfolder.
    void tookItem();
    // Every window of folders, items or entries: helpers start, or the pool grows when
    // the thread waited on the disk at least `minWaits` times (once per four folders or
    // items by default).
    void passedWindow(const WalkContext* ctx, long minWaits = kWindowFolders / 4);
    bool wantsToShare() override;
    void share(const WalkContext&, FolderBatch batch) override;
    // The rest of a large folder's entries can be shared: helpers are worth starting.
    void readingLargeFolder(const WalkContext&) override;

    TreeStats stats;
    ItemOpener opener;
    // Figures of shared parts of items, added to the items' totals once every thread is done.
    std::vector<std::pair<std::size_t, TreeStats>> parts;

private:
    Pool& pool_;
    std::size_t item_ = 0;
    unsigned folders_ = 0;
    unsigned entries_ = 0;
    BlockingWindow window_;

};

class Pool {
public:
    // A measurement of a fixed list of items (`paths`), or, without one, of the items
    // add() hands over while it runs (a stream).
    Pool(const std::vector<std::string>* paths, const PoolSettings& settings, std::stop_token stop,
         ItemsMeasured measured = {})
        : fixed_(paths), results_(paths ? paths->size() : 0), stop_(std::move(stop)), measured_(std::move(measured)) {
        // Read once: the control-group files cost more than a small folder's walk.
        static const unsigned usable = platform::usableCpus();
        const unsigned threads = std::max(1u, settings.threads ? settings.threads : usable);
        const unsigned most = settings.maxThreads ? std::max(settings.maxThreads, threads) : std::clamp(16 * threads, 16u, 64u);
        threads_ = static_cast<int>(std::min(threads, 256u));
        maxThreads_ = static_cast<int>(std::min(most, 256u));
        options_.stop = stop_;
        testAssumesDiskWaits_ = settings.testAssumesDiskWaits;
    }

    // Hands one more item to a stream; its figures come at index `n` of run()'s answer,
    // n being the number of items added before it. The caller counts as a busy thread
    // until it calls run(), so the measurement cannot end while items may still come.
    void add(std::string path) {
        // The figures' places are made by this thread alone; the measuring threads only
        // write through the pointer their task carries.
        results_.emplace_back();
        pending_.push_back(Task{results_.size() - 1, {}, nullptr, &results_.back(), std::move(path)});
        // Handed over a handful at a time: one lock and at most one wake-up per handful
        // (a wake-up is a system call and a switch, and items come by the thousand).
        if (pending_.size() >= kStreamedItemsToWake) publish();
    }

    std::vector<TreeStats> run(PoolReport* report) {
        if (fixed_ && fixed_->size() >= kItemsForHelpersAtOnce) startHelpers(false);
        // The stream is complete: what is left becomes a list taken without the lock, as
        // a fixed list is.
        if (!fixed_) {
            {
                std::lock_guard lock(mutex_);
                tail_.reserve(streamed_.size() + pending_.size());
                for (auto& task : streamed_) tail_.push_back(std::move(task));
                for (auto& task : pending_) tail_.push_back(std::move(task));
                streamed_.clear();
                pending_.clear();
                tailCount_.store(tail_.size(), std::memory_order_release);
                updateHunger();
            }
            ready_.notify_all();
            if (tail_.size() >= kItemsForHelpersAtOnce) startHelpers(false);
        }
        {
            PoolVisitor visitor(*this);
            work(visitor, false);
        }
        std::vector<std::thread> helpers;
        {
            std::lock_guard lock(mutex_);
            helpers.swap(helpers_);
        }
        for (auto& helper : helpers) helper.join();
        // Every thread has ended: the shared parts are added without a lock.
        for (const auto& [item, part] : parts_) {
            TreeStats& total = results_[item];
            total.size += part.size;
            total.newestModification = std::max(total.newestModification, part.newestModification);
        }
        if (report) *report = report_;
        return {std::make_move_iterator(results_.begin()), std::make_move_iterator(results_.end())};
    }

    bool testAssumesDiskWaits() const { return testAssumesDiskWaits_; }
    bool helpersStarted() const { return helpersStarted_.load(std::memory_order_relaxed); }

    // Starts the helpers once there is work for them: items not yet taken, or work the
    // calling walk would hand over (`walkHasWork`). Never more threads than items else.
    void startHelpers(bool walkHasWork) {
        std::lock_guard lock(mutex_);
        if (helpersStarted_.load(std::memory_order_relaxed)) return;
        const std::size_t left = itemsLeft();
        if (left == 0 && !walkHasWork) return;
        helpersStarted_.store(true, std::memory_order_relaxed);
        const int wanted =
            walkHasWork || left >= static_cast<std::size_t>(threads_) ? threads_ : static_cast<int>(left);
        while (workers_ < wanted && spawnLocked()) {
        }
    }

    // One more thread while every thread is busy, one of them waits on the disk, and
    // the new one would find work at once: a folder list queued (given to a thread that
    // then ended, it would wait for a busy thread to finish), items left, or a walk with
    // work to hand over.
    void grow(const WalkContext* ctx) {
        std::lock_guard lock(mutex_);
        if (idle_ == 0 && workers_ < maxThreads_ &&
            (!batches_.empty() || itemsLeft() > 0 || (ctx && ctx->hasWorkToShare())))
            spawnLocked();
    }

    bool wantsWork() const { return hungry_.load(std::memory_order_relaxed) > 0; }

    void give(std::size_t item, FolderBatch batch) {
        {
            std::lock_guard lock(mutex_);
            batches_.push_back({item, std::move(batch), nullptr, nullptr, {}});
            queued_.store(batches_.size(), std::memory_order_relaxed);
            ++report_.batchesShared;
            updateHunger();
        }
        ready_.notify_one();
    }

private:
    struct Task {
        std::size_t item = 0;
        FolderBatch batch;  // a shared part of the item, or (no parent) the whole item
        const std::string* path = nullptr;  // the whole item's path (else `own`), and where its figures go
        TreeStats* out = nullptr;
        std::string own;  // a streamed item's path, held until it is measured
    };

    // Items handed over by add() so far, at once to the queue the threads take from.
    void publish() {
        bool waiting = false;
        {
            std::lock_guard lock(mutex_);
            for (auto& task : pending_) streamed_.push_back(std::move(task));
            updateHunger();
            // A busy thread looks at the queue before it waits: only waiting ones are woken.
            waiting = idle_ > 0;
        }
        pending_.clear();
        // The caller goes on listing: the helpers measure meanwhile.
        if (!helpersStarted()) startHelpers(true);
        if (waiting) ready_.notify_all();
    }

    // A finished stream's items not yet taken.
    std::size_t tailLeft() const {
        const std::size_t count = tailCount_.load(std::memory_order_acquire);
        const std::size_t next = tailNext_.load(std::memory_order_relaxed);
        return next < count ? count - next : 0;
    }

    // Items not yet taken: of the fixed list, of a finished stream, and (with the lock
    // held) of a stream's queue.
    std::size_t itemsLeft() const {
        const std::size_t count = fixed_ ? fixed_->size() : 0;
        const std::size_t next = nextItem_.load(std::memory_order_relaxed);
        return (next < count ? count - next : 0) + tailLeft() + streamed_.size();
    }

    void work(PoolVisitor& visitor, bool grown) {
        bool slept = false;
        while (std::optional<Task> task = take(grown, slept)) {
            // Time spent waiting for work is no wait on the disk.
            if (slept) visitor.restartWindow();
            slept = false;
            visitor.begin(task->item);
            if (task->batch.parent) {
                walkBatch(std::move(task->batch), visitor, options_);
                visitor.parts.emplace_back(task->item, visitor.stats);
                if (measured_) measured_(0, visitor.stats.size);
            } else {
                visitor.tookItem();
                measureItem(task->path ? *task->path : task->own, visitor);
                *task->out = visitor.stats;  // only this thread took the item whole
                if (measured_) measured_(1, visitor.stats.size);
            }
        }
        std::lock_guard lock(mutex_);
        parts_.insert(parts_.end(), visitor.parts.begin(), visitor.parts.end());
    }

    // The item itself: a folder is walked, anything else counts its own figures.
    void measureItem(const std::string& path, PoolVisitor& visitor) {
        bool readable = false;
        UniqueFd handle = visitor.opener.open(path, readable);
        // One status for the identity, the figures of a file and the walk's own root.
        struct statx sx {};
        if (!handle || ::statx(handle.get(), "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT,
                               kPlacementMask | STATX_BTIME, &sx) != 0)
            return;
        visitor.stats.identity = identityFrom(sx);
        if (!S_ISDIR(sx.stx_mode)) {
            visitor.stats.size = sx.stx_size;
            visitor.stats.newestModification = sx.stx_mtime.tv_sec;
            return;
        }
        if (readable) {
            walkTree(std::move(handle), placementFrom(sx), visitor, options_);
            return;
        }
        walkTree(UniqueFd(::openat(handle.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK)), visitor,
                 options_);
    }

    // The next piece of work; none once everything is done (or a stop was requested).
    // Whole items are taken without the lock; shared folder lists come first.
    // `slept` is set when the thread waited for work.
    std::optional<Task> take(bool grown, bool& slept) {
        for (;;) {
            if (stop_.stop_requested()) return std::nullopt;
            if (queued_.load(std::memory_order_relaxed) == 0) {
                if (fixed_) {
                    const std::size_t next = nextItem_.fetch_add(1, std::memory_order_relaxed);
                    if (next < fixed_->size()) return Task{next, {}, &(*fixed_)[next], &results_[next], {}};
                } else if (const std::size_t count = tailCount_.load(std::memory_order_acquire); count > 0) {
                    // Each index is claimed by one thread, which alone moves its task out.
                    const std::size_t next = tailNext_.fetch_add(1, std::memory_order_relaxed);
                    if (next < count) return std::move(tail_[next]);
                }
            }
            std::unique_lock lock(mutex_);
            if (finished_) return std::nullopt;
            if (!batches_.empty()) {
                Task task = std::move(batches_.front());
                batches_.pop_front();
                queued_.store(batches_.size(), std::memory_order_relaxed);
                updateHunger();
                return task;
            }
            if (!streamed_.empty()) {
                Task task = std::move(streamed_.front());
                streamed_.pop_front();
                updateHunger();
                return task;
            }
            if (itemsLeft() > 0) continue;
            ++idle_;
            if (finishIfAllIdleLocked()) return std::nullopt;
            updateHunger();
            const auto given = [this] { return finished_ || !batches_.empty() || !streamed_.empty() || tailLeft() > 0; };
            slept = true;
            if (grown && workers_ > threads_) {
                // A thread started for a wait on the disk asks for work like the others
                // (a walk hands some over within a folder or two) and ends when none
                // comes: the pool shrinks once the walks have nothing left to give.
                if (!ready_.wait_for(lock, stop_, kGrownThreadPatience, given) && !stop_.stop_requested()) {
                    --idle_;
                    --workers_;
                    updateHunger();
                    finishIfAllIdleLocked();
                    return std::nullopt;
                }
            } else {
                ready_.wait(lock, stop_, given);
            }
            --idle_;
            updateHunger();
        }
    }

    // Every thread left waits and nothing is queued: the measurement is complete.
    bool finishIfAllIdleLocked() {
        if (idle_ < workers_) return false;
        finished_ = true;
        ready_.notify_all();
        return true;
    }

    void updateHunger() {
        hungry_.store(idle_ - static_cast<int>(batches_.size() + streamed_.size()), std::memory_order_relaxed);
    }

    // Starts one helper; false when the system refuses a thread (no more are tried).
    bool spawnLocked() {
        if (finished_ || refused_) return false;
        const bool grown = workers_ >= threads_;
        ++workers_;
        try {
            helpers_.emplace_back([this, grown] {
                PoolVisitor visitor(*this);
                work(visitor, grown);
            });
            ++report_.threadsStarted;
            return true;
        } catch (const std::system_error&) {
            --workers_;
            refused_ = true;
            ++report_.threadsRefused;
            return false;
        }
    }

    friend class PoolVisitor;

    const std::vector<std::string>* fixed_;
    // Element addresses stay put as a stream grows: a task points at its figures.
    std::deque<TreeStats> results_;
    std::stop_token stop_;
    ItemsMeasured measured_;
    WalkOptions options_;
    int threads_ = 1;
    int maxThreads_ = 1;
    bool testAssumesDiskWaits_ = false;

    std::mutex mutex_;
    std::condition_variable_any ready_;
    std::deque<Task> batches_;
    std::deque<Task> streamed_;  // items handed over and not yet taken
    std::vector<Task> pending_;  // items added, not yet handed over (the adding thread's own)
    // A finished stream's items: written before tailCount_ is set, then only moved out by
    // the thread that claimed the index.
    std::vector<Task> tail_;
    std::atomic<std::size_t> tailCount_{0};
    std::atomic<std::size_t> tailNext_{0};
    std::atomic<std::size_t> queued_{0};  // batches_.size(), readable without the lock
    std::atomic<std::size_t> nextItem_{0};
    int idle_ = 0;
    int workers_ = 1;  // the calling thread and the helpers running
    bool finished_ = false;
    std::atomic<bool> helpersStarted_{false};
    bool refused_ = false;
    std::atomic<int> hungry_{0};
    std::vector<std::thread> helpers_;
    std::vector<std::pair<std::size_t, TreeStats>> parts_;
    PoolReport report_;
};

bool PoolVisitor::shouldEnter(const WalkContext& ctx, int, const char*) {
    if (++folders_ % kWindowFolders == 0) passedWindow(&ctx);
    return true;
}

void PoolVisitor::tookItem() {
    if (++folders_ % kWindowFolders == 0) passedWindow(nullptr);
}

void PoolVisitor::passedWindow(const WalkContext* ctx, long minWaits) {
    if (!pool_.helpersStarted()) {
        if (ctx) pool_.startHelpers(ctx->hasWorkToShare());
    } else if (window_.waitedOnDisk(minWaits) || pool_.testAssumesDiskWaits()) {
        pool_.grow(ctx);
    }
}

bool PoolVisitor::wantsToShare() { return pool_.wantsWork(); }

void PoolVisitor::readingLargeFolder(const WalkContext&) {
    if (!pool_.helpersStarted()) pool_.startHelpers(true);
}

void PoolVisitor::share(const WalkContext&, FolderBatch batch) { pool_.give(item_, std::move(batch)); }

}  // namespace

std::vector<TreeStats> measureInPool(const std::vector<std::string>& hostPaths, const PoolSettings& settings,
                                     std::stop_token stop, PoolReport* report) {
    Pool pool(&hostPaths, settings, std::move(stop));
    return pool.run(report);
}

struct SizingStream::State {
    State(const PoolSettings& settings, std::stop_token outer, ItemsMeasured measured)
        : forward(std::move(outer), Stopper{&own}), pool(nullptr, settings, own.get_token(), std::move(measured)) {}
    struct Stopper {
        std::stop_source* source;
        void operator()() const { source->request_stop(); }
    };
    std::stop_source own;
    std::stop_callback<Stopper> forward;  // the caller's stop reaches the pool's own
    Pool pool;
    std::size_t added = 0;
    bool finished = false;
};

SizingStream::SizingStream(const PoolSettings& settings, std::stop_token stop, ItemsMeasured measured)
    : state_(std::make_unique<State>(settings, std::move(stop), std::move(measured))) {}

SizingStream::~SizingStream() {
    if (!state_ || state_->finished) return;
    // Abandoned: the helpers end at their next folder, and are joined.
    state_->own.request_stop();
    state_->pool.run(nullptr);
}

std::size_t SizingStream::add(std::string hostPath) {
    state_->pool.add(std::move(hostPath));
    return state_->added++;
}

std::vector<TreeStats> SizingStream::finish(PoolReport* report) {
    if (state_->finished) return {};
    state_->finished = true;
    return state_->pool.run(report);
}

}  // namespace fundora::fs
