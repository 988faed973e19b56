// The real `relikto-cli clean --all` against what a person would do by hand: `relikto-cli
// scan` to see the remnants, then `rm -rf` of the same folders. Each is a whole process
// timed from outside (wall clock, and user + system CPU of the process and its children).
//
//   build/default/bench/bench_clean_vs_rm [remnants=5000] [files=5] [rounds=3] [relikto-cli]
//   (quick: bench_clean_vs_rm 300 5 3; `rm` takes every folder on one command line, so
//   about 20,000 remnants at most)
//
// Each round writes `remnants` containers of `files` small files each (changed long
// ago, so that --all takes them) into ann's Library/Containers of a volume in a
// temporary folder, then runs one side; it writes them again and runs the other. The
// order alternates between rounds, so that neither side always meets a warmer cache.
// Prints the medians of both, and the ratio clean / (scan + rm) of each pair (goal:
// wall <= 1.1, CPU <= 1.3).
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Cost {
    double wall = 0;
    double cpu = 0;
};

// Runs the command (no shell), its output thrown away; exits the bench when it fails to start.
Cost run(const std::vector<std::string>& argv, bool mayFail = false) {
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", args[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage {};
    ::wait4(pid, &status, 0, &usage);
    Cost cost;
    cost.wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    cost.cpu = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    if (!mayFail && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        std::fprintf(stderr, "%s failed (status %d)\n", argv[0].c_str(), status);
        std::exit(1);
    }
    return cost;
}

// Writes the remnants; returns their folders.
std::vector<std::string> writeRemnants(const std::string& containers, int remnants, int files) {
    const struct timespec longAgo[2] = {{1'600'000'000, 0}, {1'600'000'000, 0}};
    std::vector<std::string> folders;
    for (int i = 0; i < remnants; ++i) {
        const std::string folder = containers + "/com.bench.removed" + std::to_string(i);
        const std::string data = folder + "/Data";
        fs::create_directories(data);
        for (int f = 0; f < files; ++f) {
            const std::string file = data + "/file" + std::to_string(f);
            const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            if (fd < 0 || ::write(fd, "x\n", 2) != 2) std::exit(1);
            ::futimens(fd, longAgo);
            ::close(fd);
        }
        ::utimensat(AT_FDCWD, data.c_str(), longAgo, 0);
        ::utimensat(AT_FDCWD, folder.c_str(), longAgo, 0);
        folders.push_back(folder);
    }
    return folders;
}

bool emptyFolder(const std::string& folder) { return fs::is_empty(folder); }

}  // namespace

int main(int argc, char** argv) {
    const int remnants = argc > 1 ? std::atoi(argv[1]) : 5000;
    const int files = argc > 2 ? std::atoi(argv[2]) : 5;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    std::string cli = argc > 4 ? argv[4] : "";
    if (cli.empty()) cli = (fs::path(argv[0]).parent_path() / "../cli/relikto-cli").lexically_normal().string();
    if (!fs::exists(cli) || remnants < 1 || rounds < 1) {
        std::fprintf(stderr, "usage: %s [remnants] [files] [rounds] [relikto-cli] (no %s)\n", argv[0], cli.c_str());
        return 2;
    }
    char pattern[] = "/tmp/relikto-clean-bench-XXXXXX";
    if (!::mkdtemp(pattern)) return 1;
    const std::string root = pattern + std::string("/volume");
    const std::string containers = root + "/Users/ann/Library/Containers";
    fs::create_directories(root + "/Applications");
    fs::create_directories(root + "/Users/ann/Library/Caches");
    fs::create_directories(containers);
    // Settings (the keep list) of the bench's own, empty.
    ::setenv("XDG_CONFIG_HOME", (pattern + std::string("/settings")).c_str(), 1);
    const std::string rm = fs::exists("/usr/bin/rm") ? "/usr/bin/rm" : "/bin/rm";

    std::vector<double> cleanWall, cleanCpu, byHandWall, byHandCpu, wallRatio, cpuRatio;
    auto clean = [&] {
        writeRemnants(containers, remnants, files);
        const Cost c = run({cli, "clean", "--all", "--root", root});
        if (!emptyFolder(containers)) {
            std::fprintf(stderr, "clean --all left remnants behind\n");
            std::exit(1);
        }
        return c;
    };
    auto byHand = [&] {
        const std::vector<std::string> folders = writeRemnants(containers, remnants, files);
        const Cost scan = run({cli, "scan", "--root", root});
        std::vector<std::string> argv = {rm, "-rf"};
        argv.insert(argv.end(), folders.begin(), folders.end());
        const Cost removal = run(argv);
        if (!emptyFolder(containers)) std::exit(1);
        return Cost{scan.wall + removal.wall, scan.cpu + removal.cpu};
    };
    for (int r = 0; r < rounds; ++r) {
        Cost a, b;
        if (r % 2 == 0) {
            a = clean();
            b = byHand();
        } else {
            b = byHand();
            a = clean();
        }
        cleanWall.push_back(a.wall);
        cleanCpu.push_back(a.cpu);
        byHandWall.push_back(b.wall);
        byHandCpu.push_back(b.cpu);
        wallRatio.push_back(a.wall / b.wall);
        cpuRatio.push_back(a.cpu / b.cpu);
    }
    fs::remove_all(pattern);
    std::printf("%d remnants x %d files, %d rounds (medians)\n", remnants, files, rounds);
    std::printf("%-32s wall %7.3f s   cpu %7.3f s\n", "relikto-cli clean --all", bench::median(cleanWall),
                bench::median(cleanCpu));
    std::printf("%-32s wall %7.3f s   cpu %7.3f s\n", "relikto-cli scan + rm -rf", bench::median(byHandWall),
                bench::median(byHandCpu));
    std::printf("clean / (scan + rm): wall %s, cpu %s\n", bench::range(wallRatio).c_str(),
                bench::range(cpuRatio).c_str());
    return 0;
}
