#include "fundora/volume/VolumePath.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "fundora/platform/ProcessContext.h"

namespace fundora::platform {
namespace {

constexpr int kMaxLinks = 40;  // as the kernel: the 41st link in one resolution is ELOOP

std::atomic<Resolver> chosenResolver{Resolver::automatic};

// 0 unknown, 1 openat2 works, 2 it does not.
std::atomic<int> kernelState{0};

std::string trimmedRoot(std::string_view root) {
    std::string r(root.empty() ? "/" : root);
    while (r.size() > 1 && r.back() == '/') r.pop_back();
    return r;
}

long callOpenat2(int dirfd, const char* path, int flags,
                 std::uint64_t resolve = RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags) | O_CLOEXEC;
    how.mode = ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) ? 0600 : 0;  // else must be 0
    how.resolve = resolve;
    long fd = -1;
    // EAGAIN: a rename elsewhere raced with a ".." step; the kernel asks us to retry.
    for (int attempt = 0; attempt < 16; ++attempt) {
        fd = ::syscall(SYS_openat2, dirfd, path, &how, sizeof how);
        if (fd >= 0 || errno != EAGAIN) break;
    }
    return fd;
}

bool kernelAvailable(int rootfd) {
    int state = kernelState.load(std::memory_order_relaxed);
    if (state == 0) {
        long fd = callOpenat2(rootfd, ".", O_PATH);
        // ENOSYS: an old kernel; EPERM: a system-call filter that does not know openat2.
        state = fd >= 0 ? 1 : (errno == ENOSYS || errno == EPERM) ? 2 : 0;
        if (fd >= 0) ::close(static_cast<int>(fd));
        if (state != 0) kernelState.store(state, std::memory_order_relaxed);
    }
    return state == 1;
}

// Components still to resolve, the next one last.
struct Pending {
    std::vector<std::string> stack;
    void pushPath(std::string_view path) {
        std::size_t end = path.size();
        while (end > 0) {
            std::size_t slash = path.rfind('/', end - 1);
            std::size_t start = slash == std::string_view::npos ? 0 : slash + 1;
            if (end > start) stack.emplace_back(path.substr(start, end - start));
            else if (end == path.size()) stack.emplace_back(".");  // a trailing "/": must be a folder
            if (slash == std::string_view::npos) break;
            end = slash;
        }
    }
    // True when nothing but "." remains: the component just taken is the last one.
    bool onlyDotsLeft(bool& trailingDot) const {
        trailingDot = false;
        for (const auto& c : stack) {
            if (c != ".") return false;
            trailingDot = true;
        }
        return true;
    }
};

std::optional<std::string> readLink(int dirfd, const std::string& name) {
    char buffer[PATH_MAX];
    ssize_t n = ::readlinkat(dirfd, name.c_str(), buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    if (static_cast<std::size_t>(n) >= sizeof buffer) {
        errno = ENAMETOOLONG;
        return std::nullopt;
    }
    return std::string(buffer, static_cast<std::size_t>(n));
}

// The component walk. The folders passed through are kept open, so ".." goes back to
// the folder we came from (never above the root) rather than to wherever the file
// system says that folder's parent is now.
fs::UniqueFd walkBelow(int rootfd, std::string_view relative, int flags) {
    std::vector<fs::UniqueFd> folders;  // below the root; empty = at the root
    auto here = [&] { return folders.empty() ? rootfd : folders.back().get(); };
    Pending pending;
    pending.pushPath(relative);
    int links = 0;
    auto followLink = [&](const std::string& target) {
        if (++links > kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        if (target.empty()) {
            errno = ENOENT;
            return false;
        }
        if (target.front() == '/') folders.clear();  // absolute: from the volume root
        pending.pushPath(target);
        return true;
    };

    while (!pending.stack.empty()) {
        std::string name = std::move(pending.stack.back());
        pending.stack.pop_back();
        if (name == "." || name.empty()) continue;
        if (name == "..") {
            if (!folders.empty()) folders.pop_back();
            continue;
        }
        bool trailingDot = false;
        const bool last = pending.onlyDotsLeft(trailingDot);
        if (!last) {
            fs::UniqueFd next(::openat(here(), name.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC));
            if (next) {
                folders.push_back(std::move(next));
                continue;
            }
            const int error = errno;
            if (error != ENOTDIR && error != ELOOP) return {};
            auto target = readLink(here(), name);
            if (!target) {
                errno = error;
                return {};
            }
            if (!followLink(*target)) return {};
            continue;
        }
        // The last component. A trailing "/" means a folder, reached through a link too.
        const bool follow = trailingDot || !(flags & O_NOFOLLOW);
        const int lastFlags = flags | O_NOFOLLOW | O_CLOEXEC | (trailingDot ? O_DIRECTORY : 0);
        fs::UniqueFd fd(::openat(here(), name.c_str(), lastFlags, 0600));
        if (fd) {
            if (!follow || !(flags & O_PATH)) return fd;
            struct stat st {};
            if (::fstat(fd.get(), &st) != 0) return {};
            if (!S_ISLNK(st.st_mode)) return fd;  // O_PATH opened a link as itself: follow it
        } else if (!follow || (errno != ELOOP && errno != ENOTDIR)) {
            return {};
        }
        const int error = errno;
        auto target = readLink(here(), name);
        if (!target) {
            errno = fd ? ENOENT : error;
            return {};
        }
        // The target stands in for the last component; a remaining "." still asks for a folder.
        if (!followLink(*target)) return {};
    }
    return fs::UniqueFd(::openat(here(), ".", (flags & ~O_NOFOLLOW) | O_CLOEXEC));
}

// The walk without links: every component opened with O_NOFOLLOW, a link anywhere is
// ELOOP (the last one may be opened as itself with O_PATH|O_NOFOLLOW, as openat2 does),
// and ".." never climbs above the starting folder (EXDEV, as RESOLVE_BENEATH).
fs::UniqueFd walkBeneath(int rootfd, std::string_view relative, int flags) {
    std::vector<fs::UniqueFd> folders;
    auto here = [&] { return folders.empty() ? rootfd : folders.back().get(); };
    Pending pending;
    pending.pushPath(relative);
    auto linkOrError = [&](const std::string& name, int error) {
        struct stat st {};
        if (::fstatat(here(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) error = ELOOP;
        errno = error;
        return fs::UniqueFd();
    };
    while (!pending.stack.empty()) {
        std::string name = std::move(pending.stack.back());
        pending.stack.pop_back();
        if (name == "." || name.empty()) continue;
        if (name == "..") {
            if (folders.empty()) {
                errno = EXDEV;
                return {};
            }
            folders.pop_back();
            continue;
        }
        bool trailingDot = false;
        const bool last = pending.onlyDotsLeft(trailingDot);
        if (!last) {
            fs::UniqueFd next(::openat(here(), name.c_str(), O_PATH | O_NOFOLLOW | O_DIRECTORY | O_CLOEXEC));
            if (!next) return linkOrError(name, errno);
            folders.push_back(std::move(next));
            continue;
        }
        const int lastFlags = flags | O_NOFOLLOW | O_CLOEXEC | (trailingDot ? O_DIRECTORY : 0);
        fs::UniqueFd fd(::openat(here(), name.c_str(), lastFlags, 0600));
        if (!fd) return linkOrError(name, errno);
        // O_PATH|O_NOFOLLOW opens a link as itself; asked to follow it, that is refused.
        const bool linkAsItself = (flags & O_PATH) && (flags & O_NOFOLLOW) && !trailingDot;
        if ((flags & O_PATH) && !linkAsItself) {
            struct stat st {};
            if (::fstat(fd.get(), &st) != 0) return {};
            if (S_ISLNK(st.st_mode)) {
                errno = ELOOP;
                return {};
            }
        }
        return fd;
    }
    return fs::UniqueFd(::openat(here(), ".", (flags & ~O_NOFOLLOW) | O_CLOEXEC));
}

struct RootCache {
    std::mutex mutex;
    std::weak_ptr<const ProcessContext> context;
    std::shared_ptr<const fs::UniqueFd> root;
    std::shared_ptr<const fs::UniqueFd> home;  // this computer's containment root
};

RootCache& rootCache() {
    static RootCache cache;
    return cache;
}

fs::UniqueFd openRoot(const std::string& root) {
    return fs::UniqueFd(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// The root descriptor of the context in force, opened once per installed context.
std::shared_ptr<const fs::UniqueFd> currentRoot(const std::shared_ptr<const ProcessContext>& context) {
    RootCache& cache = rootCache();
    std::lock_guard lock(cache.mutex);
    // The weak reference keeps the context's storage from being reused by a later one.
    if (cache.root && cache.context.lock() == context) return cache.root;
    if (cache.context.lock() != context) {
        cache.home.reset();
        cache.context = context;
    }
    fs::UniqueFd fd = openRoot(trimmedRoot(context->volumeRoot));
    if (!fd) return nullptr;
    cache.root = std::make_shared<const fs::UniqueFd>(std::move(fd));
    return cache.root;
}

// This computer's home as a host path ("/" when the context names none).
std::string homeOf(const ProcessContext& context) {
    return trimmedRoot(context.processHome.empty() ? "/" : normalizedVolumePath(context.processHome));
}

// The home descriptor of this computer's context, opened once per installed context.
// The home itself is opened as it stands, as a volume root is.
std::shared_ptr<const fs::UniqueFd> currentHome(const std::shared_ptr<const ProcessContext>& context) {
    RootCache& cache = rootCache();
    std::lock_guard lock(cache.mutex);
    if (cache.home && cache.context.lock() == context) return cache.home;
    if (cache.context.lock() != context) {
        cache.root.reset();
        cache.context = context;
    }
    fs::UniqueFd fd = openRoot(homeOf(*context));
    if (!fd) return nullptr;
    cache.home = std::make_shared<const fs::UniqueFd>(std::move(fd));
    return cache.home;
}

// On this computer, the part of a host path below the home; nullopt when the context is
// a Mac volume or the path is not below the home.
std::optional<std::string> belowHome(const ProcessContext& context, const std::string& hostPath) {
    if (context.source != Source::thisComputer) return std::nullopt;
    return pathBelowRoot(hostPath, homeOf(context));
}

// A relative host path is taken from the working folder, as the kernel would.
std::string absoluteForRootSlash(const std::string& hostPath, const std::string& root) {
    if (root != "/" || hostPath.empty() || hostPath.front() == '/') return hostPath;
    char cwd[PATH_MAX];
    if (!::getcwd(cwd, sizeof cwd)) return hostPath;
    return std::string(cwd) + "/" + hostPath;
}

}  // namespace

std::optional<std::string> pathBelowRoot(std::string_view hostPath, std::string_view volumeRoot) {
    const std::string root = trimmedRoot(volumeRoot);
    if (root == "/") {
        if (hostPath.empty() || hostPath.front() != '/') return std::nullopt;
        return std::string(hostPath.substr(1));
    }
    if (hostPath.size() < root.size() || hostPath.compare(0, root.size(), root) != 0) return std::nullopt;
    std::string_view rest = hostPath.substr(root.size());
    if (!rest.empty() && rest.front() != '/') return std::nullopt;  // "/vol2" is not below "/vol"
    while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
    return std::string(rest);
}

fs::UniqueFd openBelow(int rootfd, std::string_view relative, int flags) {
    const std::string path(relative.empty() ? std::string_view(".") : relative);
    if (chosenResolver.load(std::memory_order_relaxed) == Resolver::automatic && kernelAvailable(rootfd)) {
        long fd = callOpenat2(rootfd, path.c_str(), flags);
        if (fd >= 0 || errno != ENOSYS) return fs::UniqueFd(static_cast<int>(fd));
        kernelState.store(2, std::memory_order_relaxed);
    }
    return walkBelow(rootfd, path, flags);
}

fs::UniqueFd openBeneath(int rootfd, std::string_view relative, int flags) {
    const std::string path(relative.empty() ? std::string_view(".") : relative);
    if (chosenResolver.load(std::memory_order_relaxed) == Resolver::automatic && kernelAvailable(rootfd)) {
        long fd = callOpenat2(rootfd, path.c_str(), flags, RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS);
        if (fd >= 0 || errno != ENOSYS) return fs::UniqueFd(static_cast<int>(fd));
        kernelState.store(2, std::memory_order_relaxed);
    }
    return walkBeneath(rootfd, path, flags);
}

fs::UniqueFd openInVolume(const std::string& hostPath, int flags) {
    auto context = current();
    const std::string root = trimmedRoot(context->volumeRoot);
    if (auto inHome = belowHome(*context, absoluteForRootSlash(hostPath, root))) {
        auto homefd = currentHome(context);
        if (!homefd) return {};
        return openBeneath(homefd->get(), *inHome, flags);
    }
    auto below = pathBelowRoot(absoluteForRootSlash(hostPath, root), root);
    if (!below) {
        errno = EXDEV;
        return {};
    }
    auto rootfd = currentRoot(context);
    if (!rootfd) return {};
    return openBelow(rootfd->get(), *below, flags);
}

fs::UniqueFd openInVolume(const std::string& volumeRoot, const std::string& hostPath, int flags) {
    const std::string root = trimmedRoot(volumeRoot);
    auto below = pathBelowRoot(absoluteForRootSlash(hostPath, root), root);
    if (!below) {
        errno = EXDEV;
        return {};
    }
    fs::UniqueFd rootfd = openRoot(root);
    if (!rootfd) return {};
    return openBelow(rootfd.get(), *below, flags);
}

OpenedParent openParentInVolume(const std::string& hostPath) {
    std::string path = hostPath;
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    auto context = current();
    const std::string root = trimmedRoot(context->volumeRoot);
    const std::string absolute = absoluteForRootSlash(path, root);
    // On this computer every item with a parent is below the home: nothing else is
    // deleted, moved or measured through its parent.
    const bool inHome = context->source == Source::thisComputer;
    auto below = inHome ? belowHome(*context, absolute) : pathBelowRoot(absolute, root);
    if (!below) {
        errno = EXDEV;
        return {};
    }
    const std::size_t slash = below->rfind('/');
    std::string name = slash == std::string::npos ? *below : below->substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        errno = EINVAL;
        return {};
    }
    const std::string folder = slash == std::string::npos ? std::string() : below->substr(0, slash);
    auto rootfd = inHome ? currentHome(context) : currentRoot(context);
    if (!rootfd) return {};
    OpenedParent parent;
    parent.folder = inHome ? openBeneath(rootfd->get(), folder, O_PATH | O_DIRECTORY)
                           : openBelow(rootfd->get(), folder, O_PATH | O_DIRECTORY);
    if (!parent.folder) return {};
    parent.name = std::move(name);
    return parent;
}

bool lstatInVolume(const std::string& hostPath, struct stat& st) {
    if (hostPath.empty()) return false;
    fs::UniqueFd fd = openInVolume(hostPath, O_PATH | O_NOFOLLOW);
    return fd && ::fstat(fd.get(), &st) == 0;
}

void useResolver(Resolver resolver) { chosenResolver.store(resolver, std::memory_order_relaxed); }

bool kernelResolvesInRoot() {
    fs::UniqueFd root = openRoot("/");
    return root && kernelAvailable(root.get());
}

}  // namespace fundora::platform
