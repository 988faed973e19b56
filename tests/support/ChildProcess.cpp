/*
 * Runs test code in forked children so that privilege drops and namespace changes stay out of the
 * test process. runInChild forks, runs the callable and reports how the child exited.
 * runUnprivileged first hands a folder tree to kUnprivilegedId while still root, then drops to
 * that id inside the child before running the body. enterPrivateMounts is meant to be called
 * inside such a child; it gives the child its own mount namespace.
 */
#include "support/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testsupport {

std::optional<int> runInChild(const std::function<int()>& body) {
    // Flushes every stdio stream before forking, so text still buffered in the parent is not
    // written a second time from the child's copy of the buffers.
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        int status = body();
        // _exit skips atexit handlers and stdio's own flush at exit, so the child must flush its
        // output itself.
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    // A child killed by a signal yields nullopt instead of a status.
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

}  // namespace testsupport

#include <filesystem>

namespace testsupport {

std::optional<int> runUnprivileged(const std::string& ownedTree, const std::function<int()>& body) {
    if (::geteuid() == 0) {
        // Only root may chown, and this must happen before the fork so the dropped child owns the
        // tree. lchown changes links themselves, not their targets, and the iterator never yields
        // the top folder, hence the separate chown below.
        for (auto& e : std::filesystem::recursive_directory_iterator(ownedTree))
            if (::lchown(e.path().c_str(), kUnprivilegedId, kUnprivilegedId) != 0) return std::nullopt;
        if (::chown(ownedTree.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) return std::nullopt;
    }
    return runInChild([&] {
        // The group must be set first, since after setuid the process may no longer change it; on
        // failure the child returns 99 without running body.
        if (::geteuid() == 0 && (::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0)) return 99;
        return body();
    });
}

}  // namespace testsupport

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>

#include <string>

namespace testsupport {
namespace {

bool writeText(const char* path, const std::string& text) {
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return ok;
}

}  // namespace

bool enterPrivateMounts() {
    // Tries a plain mount namespace first; the ids are read before the second unshare, because
    // inside the new user namespace they are not mapped yet.
    if (::unshare(CLONE_NEWNS) != 0) {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
        // The kernel refuses an unprivileged gid_map write unless setgroups is denied first; this
        // call's own result is not checked.
        writeText("/proc/self/setgroups", "deny");
        // Maps id 0 inside to the caller's id, one id long: uid 1000 gives "0 1000 1".
        if (!writeText("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
            !writeText("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
            return false;
    }
    // Recursively marks every mount private so that mounts made later do not propagate out of the
    // new namespace.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

}  // namespace testsupport
