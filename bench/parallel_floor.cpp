// What two threads cost this machine when they share nothing: the floor under the
// sizing pool's "CPU of 2 threads / 1" and "wall 2 threads / 1".
//
//   build/default/bench/bench_parallel_floor [--runs N] [--scale F]
//
// Builds two separate folders, each of 20,000 empty files and 5,000 empty subfolders
// (times `scale`), and runs each kind of work once on one thread (both folders, one
// after the other) and once on two (one folder each, no coordination at all), order
// alternating over `runs` rounds (5 by default):
//   stat    one statx per file, as the pool does for every non-folder entry;
//   folder  per subfolder what the pool does to enter an empty folder: openat, statx,
//           two directory reads, close;
//   cpu     a loop that makes no system call, as a reference.
// Prints CPU time (getrusage of the process) and wall time of two threads against one,
// median and range. A ratio above 1 for CPU here is what the kernel and the machine add
// when two cores do this work at once, whatever the program around it does.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "BenchSupport.h"
#include "fundora/fs/RemoveTree.h"
#include "fundora/fs/UniqueFd.h"
#include "support/MacVolume.h"

namespace {

using fundora::fs::UniqueFd;

double cpuSeconds() {
    rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void statFiles(int folder, long files) {
    char name[32];
    for (long i = 0; i < files; ++i) {
        std::snprintf(name, sizeof name, "f%ld", i);
        struct statx sx {};
        ::statx(folder, name, AT_SYMLINK_NOFOLLOW | AT_STATX_DONT_SYNC, STATX_SIZE | STATX_TYPE | STATX_MTIME, &sx);
    }
}

void enterFolders(int folder, long folders) {
    char name[32];
    static thread_local char buffer[32 * 1024];
    for (long i = 0; i < folders; ++i) {
        std::snprintf(name, sizeof name, "d%ld", i);
        UniqueFd fd(::openat(folder, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
        struct statx sx {};
        ::statx(fd.get(), "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_BASIC_STATS | STATX_MNT_ID, &sx);
        while (::syscall(SYS_getdents64, fd.get(), buffer, sizeof buffer) > 0) {
        }
    }
}

void spin(long rounds) {
    unsigned long x = 1;
    for (long i = 0; i < rounds; ++i) x = x * 6364136223846793005UL + 1442695040888963407UL;
    if (x == 42) std::puts("");  // keeps the loop
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    double scale = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--runs") runs = std::max(1, std::atoi(next)), ++i;
        else if (a == "--scale") scale = std::atof(next), ++i;
    }
    const long files = std::max(1L, static_cast<long>(20000 * scale));
    const long folders = std::max(1L, static_cast<long>(5000 * scale));
    testsupport::TempDir dir;
    UniqueFd halves[2];
    for (int h = 0; h < 2; ++h) {
        const std::string half = dir.path() + "/half" + std::to_string(h);
        ::mkdir(half.c_str(), 0755);
        for (long i = 0; i < files; ++i) UniqueFd(::open((half + "/f" + std::to_string(i)).c_str(), O_CREAT | O_WRONLY, 0644));
        for (long i = 0; i < folders; ++i) ::mkdir((half + "/d" + std::to_string(i)).c_str(), 0755);
        halves[h] = UniqueFd(::open(half.c_str(), O_RDONLY | O_DIRECTORY));
    }
    const int a = halves[0].get(), b = halves[1].get();
    struct Work {
        const char* name;
        std::function<void(int)> run;  // the work on one folder
    };
    const std::vector<Work> kinds = {
        {"stat", [&](int f) { for (int r = 0; r < 10; ++r) statFiles(f, files); }},
        {"folder", [&](int f) { for (int r = 0; r < 10; ++r) enterFolders(f, folders); }},
        {"cpu", [&](int) { spin(static_cast<long>(200'000'000 * scale)); }},
    };
    std::printf("%d rounds; two threads against one doing the same work, median [min-max]\n", runs);
    std::printf("%-8s %24s %24s\n", "work", "CPU 2 threads / 1", "wall 2 threads / 1");
    for (const Work& work : kinds) {
        work.run(a), work.run(b);  // warm
        std::vector<double> cpu, wall;
        for (int round = 0; round < runs; ++round) {
            double oneCpu = 0, oneWall = 0, twoCpu = 0, twoWall = 0;
            const auto one = [&] {
                const double c = cpuSeconds(), w = wallSeconds();
                work.run(a), work.run(b);
                oneCpu = cpuSeconds() - c, oneWall = wallSeconds() - w;
            };
            const auto two = [&] {
                const double c = cpuSeconds(), w = wallSeconds();
                std::thread other([&] { work.run(b); });
                work.run(a);
                other.join();
                twoCpu = cpuSeconds() - c, twoWall = wallSeconds() - w;
            };
            if (round % 2) two(), one();
            else one(), two();
            cpu.push_back(twoCpu / oneCpu), wall.push_back(twoWall / oneWall);
        }
        std::printf("%-8s %24s %24s\n", work.name, bench::range(cpu).c_str(), bench::range(wall).c_str());
        std::fflush(stdout);
    }
    fundora::fs::removeTree(dir.path() + "/half0");
    fundora::fs::removeTree(dir.path() + "/half1");
    return 0;
}
