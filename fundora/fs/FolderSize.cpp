#include "fundora/fs/FolderSize.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "fundora/fs/TreeWalk.h"
#include "fundora/platform/VolumePath.h"

namespace fundora::fs {
namespace {

// Folders a walk visits alone before it asks helpers to join.
constexpr int kFoldersBeforeHelpers = 64;

// Shared between the threads of one measurement: folders handed over, not yet walked.
class SharedWork {
public:
    explicit SharedWork(unsigned workers) : workers_(workers) {}

    // True when an idle thread is waiting and the hand-over queue is short.
    bool wantsWork() const { return hungry_.load(std::memory_order_relaxed) > 0; }

    void give(UniqueFd folder) {
        {
            std::lock_guard lock(mutex_);
            pending_.push_back(std::move(folder));
            hungry_.store(idle_ - static_cast<int>(pending_.size()), std::memory_order_relaxed);
        }
        ready_.notify_one();
    }

    // Blocks until a folder is available or every thread is idle (then returns empty).
    UniqueFd take() {
        std::unique_lock lock(mutex_);
        ++idle_;
        hungry_.store(idle_ - static_cast<int>(pending_.size()), std::memory_order_relaxed);
        if (idle_ == static_cast<int>(workers_) && pending_.empty()) {
            finished_ = true;
            ready_.notify_all();
        }
        ready_.wait(lock, [this] { return finished_ || !pending_.empty(); });
        if (pending_.empty()) return UniqueFd();
        UniqueFd folder = std::move(pending_.front());
        pending_.pop_front();
        --idle_;
        hungry_.store(idle_ - static_cast<int>(pending_.size()), std::memory_order_relaxed);
        return folder;
    }

private:
    const unsigned workers_;
    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<UniqueFd> pending_;
    int idle_ = 0;
    bool finished_ = false;
    std::atomic<int> hungry_{0};
};

class SizeVisitor final : public WalkVisitor {
public:
    explicit SizeVisitor(SharedWork* shared) : shared_(shared) {}

    void entry(const WalkContext&, int dirfd, const char* name, unsigned char) override {
        // Only size and time are asked for, and never a sync with a remote server.
        struct statx sx {};
        if (::statx(dirfd, name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_SIZE | STATX_TYPE | STATX_MTIME,
                    &sx) != 0)
            return;
        newest = std::max<std::int64_t>(newest, sx.stx_mtime.tv_sec);
        if (!S_ISDIR(sx.stx_mode)) total += sx.stx_size;
    }

    void enteredFolder(const WalkContext&, const struct stat& folder) override {
        newest = std::max<std::int64_t>(newest, folder.st_mtim.tv_sec);
    }

    bool shouldEnter(const WalkContext&, int, const char*) override {
        // The first thread's walk calls for helpers once the folder proves large.
        if (++folders == kFoldersBeforeHelpers && startHelpers) std::exchange(startHelpers, nullptr)();
        return true;
    }

    bool wantsToShare() override { return shared_ && shared_->wantsWork(); }

    void share(const WalkContext& ctx, int dirfd, const char* name) override {
        UniqueFd folder = openFolderAt(dirfd, name);
        if (!folder) {
            if (errno == ELOOP || errno == ENOTDIR) entry(ctx, dirfd, name, DT_UNKNOWN);  // now a link or file
            return;
        }
        if (ctx.leavesRootMount(folder.get())) return;
        shared_->give(std::move(folder));
    }

    std::uint64_t total = 0;
    std::int64_t newest = 0;
    int folders = 0;
    std::function<void()> startHelpers;

private:
    SharedWork* shared_;
};

}  // namespace

namespace {

unsigned defaultThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, 8u); }

UniqueFd openFolder(const std::string& hostPath) {
    return platform::openInVolume(hostPath, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK);
}

TreeStats walkFolder(UniqueFd root, unsigned threads, std::stop_token stop) {
    if (!root) return {};
    WalkOptions options;
    options.stop = stop;
    threads = std::max(1u, threads);
    if (threads == 1) {
        SizeVisitor visitor(nullptr);
        walkTree(std::move(root), visitor, options);
        return {visitor.total, visitor.newest};
    }

    SharedWork shared(threads);
    std::vector<SizeVisitor> visitors(threads, SizeVisitor(&shared));
    std::vector<std::jthread> helpers;
    auto work = [&shared, &options](SizeVisitor& visitor) {
        while (UniqueFd folder = shared.take()) walkTree(std::move(folder), visitor, options);
    };
    // The calling thread walks alone at first: most folders are small, and threads
    // are only worth their cost in large ones.
    bool helpersStarted = false;
    visitors[0].startHelpers = [&] {
        helpersStarted = true;
        for (unsigned i = 1; i < threads; ++i) helpers.emplace_back([&, i] { work(visitors[i]); });
    };
    walkTree(std::move(root), visitors[0], options);
    if (helpersStarted) {
        work(visitors[0]);
        helpers.clear();  // joins
    }
    TreeStats stats;
    for (const auto& v : visitors) {
        stats.size += v.total;
        stats.newestModification = std::max(stats.newestModification, v.newest);
    }
    return stats;
}

TreeStats measureItem(const std::string& hostPath, unsigned threads, std::stop_token stop) {
    struct stat st {};
    if (!platform::lstatInVolume(hostPath, st)) return {};
    if (!S_ISDIR(st.st_mode)) return {st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0, st.st_mtim.tv_sec};
    return walkFolder(openFolder(hostPath), threads, stop);
}

}  // namespace

std::uint64_t folderSize(const std::string& hostPath, unsigned threads) {
    return walkFolder(openFolder(hostPath), threads, {}).size;
}

std::uint64_t folderSize(const std::string& hostPath, std::stop_token stop) {
    return walkFolder(openFolder(hostPath), defaultThreads(), stop).size;
}

std::vector<TreeStats> measureItems(const std::vector<std::string>& hostPaths, std::stop_token stop) {
    std::vector<TreeStats> stats(hostPaths.size());
    const std::size_t threads = std::min<std::size_t>(hostPaths.size(), defaultThreads());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        for (std::size_t i = next++; i < hostPaths.size() && !stop.stop_requested(); i = next++)
            stats[i] = measureItem(hostPaths[i], defaultThreads(), stop);
    };
    {
        std::vector<std::jthread> helpers;
        for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(work);
        work();
    }  // joins
    return stats;
}

}  // namespace fundora::fs
