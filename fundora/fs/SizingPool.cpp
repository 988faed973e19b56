#include "fundora/fs/SizingPool.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "fundora/fs/TreeWalk.h"
#include "fundora/platform/UsableCpus.h"
#include "fundora/platform/VolumePath.h"

namespace fundora::fs {
namespace {

// Folders the calling thread walks alone before helpers start.
constexpr unsigned kFoldersBeforeHelpers = 64;
// Folders per look at whether a thread is waiting on the disk.
constexpr unsigned kWindowFolders = 64;

double seconds(const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; }

double now() {
    timespec t {};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// How the calling thread's last stretch of work went: blocked on I/O or on the CPU.
class BlockingWindow {
public:
    void restart() { sample(cpu_, switches_, wall_); }
    // True when, since the last look, the thread mostly waited: it gave the CPU up
    // voluntarily at least once per four folders and used under half of the time.
    bool mostlyWaited() {
        double cpu = 0, wall = 0;
        long switches = 0;
        sample(cpu, switches, wall);
        const bool waited = switches - switches_ >= static_cast<long>(kWindowFolders / 4) && cpu - cpu_ < (wall - wall_) / 2;
        cpu_ = cpu, switches_ = switches, wall_ = wall;
        return waited;
    }

private:
    static void sample(double& cpu, long& switches, double& wall) {
        rusage usage {};
        ::getrusage(RUSAGE_THREAD, &usage);
        cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
        switches = usage.ru_nvcsw;
        wall = now();
    }
    double cpu_ = 0, wall_ = 0;
    long switches_ = 0;
};

class Pool;

// One thread's walks: sums what it sees into the figures of the item it works for.
class PoolVisitor final : public WalkVisitor {
public:
    explicit PoolVisitor(Pool& pool) : pool_(pool) {}

    void begin(std::size_t item) {
        item_ = item;
        stats = {};
        window_.restart();
    }

    void entry(const WalkContext&, int dirfd, const char* name, unsigned char) override {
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

    bool shouldEnter(const WalkContext&, int, const char*) override;
    bool wantsToShare() override;
    void share(const WalkContext&, FolderBatch batch) override;

    TreeStats stats;

private:
    Pool& pool_;
    std::size_t item_ = 0;
    unsigned folders_ = 0;
    BlockingWindow window_;
};

class Pool {
public:
    Pool(const std::vector<std::string>& paths, const PoolSettings& settings, std::stop_token stop)
        : paths_(paths), results_(paths.size()), stop_(std::move(stop)) {
        // Read once: the control-group files cost more than a small folder's walk.
        static const unsigned usable = platform::usableCpus();
        const unsigned threads = std::max(1u, settings.threads ? settings.threads : usable);
        const unsigned most = settings.maxThreads ? std::max(settings.maxThreads, threads) : std::clamp(4 * threads, 8u, 32u);
        threads_ = static_cast<int>(std::min(threads, 256u));
        maxThreads_ = static_cast<int>(std::min(most, 256u));
        options_.stop = stop_;
        helpers_.reserve(static_cast<std::size_t>(maxThreads_));
    }

    std::vector<TreeStats> run(PoolReport* report) {
        {
            PoolVisitor visitor(*this);
            work(visitor);
        }
        std::vector<std::thread> helpers;
        {
            std::lock_guard lock(mutex_);
            helpers.swap(helpers_);
        }
        for (auto& helper : helpers) helper.join();
        if (report) *report = report_;
        return std::move(results_);
    }

    // Called by the calling thread's walks once the work proves large.
    void startHelpers() {
        std::lock_guard lock(mutex_);
        if (helpersStarted_) return;
        helpersStarted_ = true;
        while (workers_ < threads_ && spawnLocked()) {
        }
    }

    // One more thread while every thread is busy and one of them waits on the disk.
    void grow() {
        std::lock_guard lock(mutex_);
        if (idle_ == 0 && workers_ < maxThreads_) spawnLocked();
    }

    bool wantsWork() const { return hungry_.load(std::memory_order_relaxed) > 0; }

    void give(std::size_t item, FolderBatch batch) {
        {
            std::lock_guard lock(mutex_);
            batches_.push_back({item, std::move(batch)});
            ++report_.batchesShared;
            updateHunger();
        }
        ready_.notify_one();
    }

private:
    struct Task {
        std::size_t item = 0;
        FolderBatch batch;  // a shared part of the item, or (no parent) the whole item
    };

    void work(PoolVisitor& visitor) {
        while (std::optional<Task> task = take()) {
            visitor.begin(task->item);
            if (task->batch.parent) walkBatch(std::move(task->batch), visitor, options_);
            else measureItem(task->item, visitor);
            std::lock_guard lock(mutex_);
            TreeStats& total = results_[task->item];
            total.size += visitor.stats.size;
            total.newestModification = std::max(total.newestModification, visitor.stats.newestModification);
            if (visitor.stats.identity.known()) total.identity = visitor.stats.identity;
        }
    }

    // The item itself: a folder is walked, anything else counts its own figures.
    void measureItem(std::size_t item, PoolVisitor& visitor) {
        UniqueFd handle = platform::openInVolume(paths_[item], O_PATH | O_NOFOLLOW);
        struct stat st {};
        if (!handle || ::fstat(handle.get(), &st) != 0) return;
        visitor.stats.identity = identityOf(handle.get());
        if (!S_ISDIR(st.st_mode)) {
            visitor.stats.size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
            visitor.stats.newestModification = st.st_mtim.tv_sec;
            return;
        }
        walkTree(UniqueFd(::openat(handle.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NONBLOCK)), visitor,
                 options_);
    }

    // The next piece of work; none once everything is done (or a stop was requested).
    std::optional<Task> take() {
        std::unique_lock lock(mutex_);
        for (;;) {
            if (stop_.stop_requested() || finished_) return std::nullopt;
            if (!batches_.empty()) {
                Task task = std::move(batches_.front());
                batches_.pop_front();
                updateHunger();
                return task;
            }
            if (nextItem_ < paths_.size()) return Task{nextItem_++, {}};
            ++idle_;
            if (idle_ == workers_) {
                finished_ = true;
                ready_.notify_all();
                return std::nullopt;
            }
            updateHunger();
            ready_.wait(lock, stop_, [this] { return finished_ || !batches_.empty(); });
            --idle_;
            updateHunger();
        }
    }

    void updateHunger() { hungry_.store(idle_ - static_cast<int>(batches_.size()), std::memory_order_relaxed); }

    // Starts one helper; false when the system refuses a thread (no more are tried).
    bool spawnLocked() {
        if (finished_ || refused_) return false;
        ++workers_;
        try {
            helpers_.emplace_back([this] {
                PoolVisitor visitor(*this);
                work(visitor);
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

    const std::vector<std::string>& paths_;
    std::vector<TreeStats> results_;
    std::stop_token stop_;
    WalkOptions options_;
    int threads_ = 1;
    int maxThreads_ = 1;

    std::mutex mutex_;
    std::condition_variable_any ready_;
    std::deque<Task> batches_;
    std::size_t nextItem_ = 0;
    int idle_ = 0;
    int workers_ = 1;  // the calling thread and the helpers started
    bool finished_ = false;
    bool helpersStarted_ = false;
    bool refused_ = false;
    std::atomic<int> hungry_{0};
    std::vector<std::thread> helpers_;
    PoolReport report_;
};

bool PoolVisitor::shouldEnter(const WalkContext&, int, const char*) {
    ++folders_;
    if (folders_ == kFoldersBeforeHelpers) pool_.startHelpers();
    if (folders_ % kWindowFolders == 0 && window_.mostlyWaited()) pool_.grow();
    return true;
}

bool PoolVisitor::wantsToShare() { return pool_.wantsWork(); }

void PoolVisitor::share(const WalkContext&, FolderBatch batch) { pool_.give(item_, std::move(batch)); }

}  // namespace

std::vector<TreeStats> measureInPool(const std::vector<std::string>& hostPaths, const PoolSettings& settings,
                                     std::stop_token stop, PoolReport* report) {
    Pool pool(hostPaths, settings, std::move(stop));
    return pool.run(report);
}

}  // namespace fundora::fs
