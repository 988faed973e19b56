#include "support/ChildProcess.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace testsupport {

std::optional<int> runInChild(const std::function<int()>& body) {
    std::fflush(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        int status = body();
        std::fflush(nullptr);
        ::_exit(status);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
    }
    if (!WIFEXITED(status)) return std::nullopt;
    return WEXITSTATUS(status);
}

}  // namespace testsupport

#include <filesystem>

namespace testsupport {

std::optional<int> runUnprivileged(const std::string& ownedTree, const std::function<int()>& body) {
    if (::geteuid() == 0) {
        for (auto& e : std::filesystem::recursive_directory_iterator(ownedTree))
            if (::lchown(e.path().c_str(), kUnprivilegedId, kUnprivilegedId) != 0) return std::nullopt;
        if (::chown(ownedTree.c_str(), kUnprivilegedId, kUnprivilegedId) != 0) return std::nullopt;
    }
    return runInChild([&] {
        if (::geteuid() == 0 && (::setgid(kUnprivilegedId) != 0 || ::setuid(kUnprivilegedId) != 0)) return 99;
        return body();
    });
}

}  // namespace testsupport
