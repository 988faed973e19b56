#pragma once
// Running a contender as a child process of its own, timed by the kernel's accounting
// of that child: wall time, CPU time and peak memory are the child's, not the bench's.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Run {
    double wall = 0, cpu = 0;
    long maxKb = 0;
};

// Drops the page, dentry and inode caches; false when this process may not (root only).
inline bool dropCaches() {
    ::sync();
    std::ofstream out("/proc/sys/vm/drop_caches");
    out << "3\n";
    out.flush();
    return static_cast<bool>(out);
}

// Keeps the calling thread (and what it starts or execs) on CPU 0; false where that
// CPU is not one this process may use (a cpuset without it).
inline bool pinToOneCore() {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    return ::sched_setaffinity(0, sizeof one, &one) == 0;
}

// Runs `child` in a child process (its exit status is the child's return), timed.
inline Run inChild(const std::function<int()>& child, bool cold) {
    if (cold) dropCaches();
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(child());
    int status = 0;
    rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    Run run;
    run.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    run.cpu = s(usage.ru_utime) + s(usage.ru_stime);
    run.maxKb = usage.ru_maxrss;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("  (a run failed: status %d)\n", status);
    return run;
}

// In a child: replaces it by `argv`, standard output to `output`, errors discarded.
// With `oneCore`, on CPU 0 or not at all: a run that could not be pinned fails (126)
// rather than be timed on every core.
inline int exec(std::vector<std::string> argv, bool oneCore, const std::string& output = "/dev/null") {
    if (oneCore && !pinToOneCore()) return 126;
    const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, 1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 2);
    std::vector<char*> args;
    for (auto& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    ::execvp(args[0], args.data());
    return 127;
}

}  // namespace bench
