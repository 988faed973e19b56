// Folder size and deletion against the standard tools, on one generated tree.
//
//   build/default/bench/bench_folder_size [entries] [runs] [parts]
//
// `parts` picks what to run, comma-separated: size,delete,cold,flat (all by default).
// Builds a tree of about `entries` entries (200,000 by default) in a temporary folder,
// warms the cache, then prints the median time of our folder size, `du -s
// --apparent-size` and `gdu` (when installed), and of deleting a copy of the tree with
// our deletion and with `rm -rf`. Our size is checked against the find oracle.
// Then the same sizes with a cold cache (caches dropped before every run, where this
// process may: root, /proc/sys/vm/drop_caches writable), and the CPU time (getrusage)
// of sizing a folder of 100,000 one-file subfolders with 2 threads against 1.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "fundora/fs/FolderSize.h"
#include "fundora/fs/RemoveTree.h"
#include "support/MacVolume.h"

namespace {

// About `entries` entries: folders of 10 subfolders of 19 files each, 3 levels deep.
void buildTree(const std::string& root, long entries) {
    const long leaves = std::max(1L, entries / 200);
    for (long a = 0; a < leaves; ++a) {
        std::string top = root + "/app" + std::to_string(a / 25) + "/group" + std::to_string(a % 25);
        for (int b = 0; b < 10; ++b) {
            std::string dir = top + "/d" + std::to_string(b);
            testsupport::makeFolders(dir);
            for (int c = 0; c < 19; ++c)
                testsupport::writeFile(dir + "/f" + std::to_string(c), std::string(static_cast<size_t>((a + b * 7 + c * 13) % 97), 'x'));
        }
    }
}

// A folder of `count` subfolders holding one small file each.
void buildFlatTree(const std::string& root, long count) {
    for (long i = 0; i < count; ++i) {
        const std::string dir = root + "/s" + std::to_string(i);
        ::mkdir(dir.c_str(), 0755);
        testsupport::writeFile(dir + "/f", "x");
    }
}

// Empties the kernel's page, dentry and inode caches; false where not permitted.
bool dropCaches() {
    ::sync();
    std::ofstream out("/proc/sys/vm/drop_caches");
    out << "3\n";
    out.flush();
    return static_cast<bool>(out);
}

// CPU seconds (user + system) this process has used, every thread included.
double cpuSeconds() {
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
    return s(usage.ru_utime) + s(usage.ru_stime);
}

// Median CPU seconds of `runs` calls.
double medianCpu(int runs, const std::function<void()>& fn) {
    std::vector<double> cpu;
    for (int i = 0; i < runs; ++i) {
        const double before = cpuSeconds();
        fn();
        cpu.push_back(cpuSeconds() - before);
    }
    std::sort(cpu.begin(), cpu.end());
    return cpu[cpu.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const long entries = argc > 1 ? std::atol(argv[1]) : 200000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    const std::string parts = argc > 3 ? argv[3] : "size,delete,cold,flat";
    auto want = [&](const char* part) { return parts.find(part) != std::string::npos; };
    testsupport::TempDir dir;
    const std::string tree = dir.path() + "/tree";
    buildTree(tree, entries);
    const auto oracle = testsupport::findOracleSize(tree);
    const auto ours = fundora::fs::folderSize(tree);
    std::printf("tree: %s, about %ld entries, %llu bytes by find\n", tree.c_str(), entries,
                static_cast<unsigned long long>(oracle));
    if (ours != oracle) {
        std::printf("MISMATCH: folderSize says %llu\n", static_cast<unsigned long long>(ours));
        return 1;
    }

    if (want("size")) {
        const double tOurs = bench::medianSeconds(runs, [&] { fundora::fs::folderSize(tree); });
        const double tOne = bench::medianSeconds(runs, [&] { fundora::fs::folderSize(tree, 1); });
        const double tDu = bench::medianSeconds(runs, [&] { bench::quiet("du -s --apparent-size " + tree); });
        std::printf("size  %-28s %8.3f s\n", "relikto folderSize", tOurs);
        std::printf("size  %-28s %8.3f s  (%.2f x du)\n", "relikto, one thread", tOne, tOne / tDu);
        std::printf("size  %-28s %8.3f s\n", "du -s --apparent-size", tDu);
        if (bench::haveCommand("gdu")) {
            const double tGdu = bench::medianSeconds(runs, [&] { bench::quiet("gdu -n -s -a -p -c " + tree); });
            std::printf("size  %-28s %8.3f s  (ours = %.2f x gdu)\n", "gdu -n -s -a", tGdu, tOurs / tGdu);
    }
    std::printf("size ratio: ours / du = %.2f\n", tOurs / tDu);
    }

    // Deletion: fresh copies of the tree, written back to disk first (sync) so that
    // neither side pays for the copy; the order alternates between rounds.
    if (want("delete")) {
        std::vector<double> oursTimes, rmTimes;
        const int removeRuns = std::max(3, runs / 2);
        for (int i = 0; i < removeRuns; ++i) {
            const std::string a = dir.path() + "/copy-ours", b = dir.path() + "/copy-rm";
            bench::quiet("cp -a " + tree + " " + a + " && cp -a " + tree + " " + b + " && sync && du -s " + a + " " + b);
            auto runOurs = [&] {
                oursTimes.push_back(bench::medianSeconds(1, [&] {
                    if (!fundora::fs::removeTree(a).gone) std::printf("our deletion left something behind\n");
                }));
            };
            auto runRm = [&] { rmTimes.push_back(bench::medianSeconds(1, [&] { bench::quiet("rm -rf " + b); })); };
            if (i % 2 == 0) { runOurs(); runRm(); } else { runRm(); runOurs(); }
            bench::quiet("sync");
    }
    std::sort(oursTimes.begin(), oursTimes.end());
    std::sort(rmTimes.begin(), rmTimes.end());
    const double tRemove = oursTimes[oursTimes.size() / 2], tRm = rmTimes[rmTimes.size() / 2];
    std::printf("delete %-27s %8.3f s  (median of %d)\n", "relikto removeTree", tRemove, removeRuns);
    std::printf("delete %-27s %8.3f s\n", "rm -rf", tRm);
    std::printf("delete ratio: ours / rm -rf = %.2f\n", tRemove / tRm);
    }

    // Cold cache: every run starts from the disk; the order alternates between rounds.
    if (want("cold") && dropCaches()) {
        std::vector<double> oursCold, duCold;
        for (int i = 0; i < runs; ++i) {
            auto runOurs = [&] {
                dropCaches();
                oursCold.push_back(bench::medianSeconds(1, [&] { fundora::fs::folderSize(tree); }));
            };
            auto runDu = [&] {
                dropCaches();
                duCold.push_back(bench::medianSeconds(1, [&] { bench::quiet("du -s --apparent-size " + tree); }));
            };
            if (i % 2 == 0) { runOurs(); runDu(); } else { runDu(); runOurs(); }
        }
        std::sort(oursCold.begin(), oursCold.end());
        std::sort(duCold.begin(), duCold.end());
        const double c = oursCold[oursCold.size() / 2], d = duCold[duCold.size() / 2];
        std::printf("cold  %-28s %8.3f s\n", "relikto folderSize", c);
        std::printf("cold  %-28s %8.3f s\n", "du -s --apparent-size", d);
        std::printf("cold size ratio: ours / du = %.2f\n", c / d);
    } else if (want("cold")) {
        std::printf("cold cache: not measured (this process may not write /proc/sys/vm/drop_caches)\n");
    }

    // Many small subfolders: sharing must not cost CPU where it cannot pay off.
    if (!want("flat")) return 0;
    const std::string flat = dir.path() + "/flat";
    testsupport::makeFolders(flat);
    buildFlatTree(flat, 100000);
    fundora::fs::folderSize(flat, 1);  // warm
    const double cpuOne = medianCpu(runs, [&] { fundora::fs::folderSize(flat, 1); });
    const double cpuTwo = medianCpu(runs, [&] { fundora::fs::folderSize(flat, 2); });
    const double wallOne = bench::medianSeconds(runs, [&] { fundora::fs::folderSize(flat, 1); });
    const double wallTwo = bench::medianSeconds(runs, [&] { fundora::fs::folderSize(flat, 2); });
    std::printf("flat  100,000 one-file subfolders: CPU %.3f s with 1 thread, %.3f s with 2; wall %.3f s, %.3f s\n",
                cpuOne, cpuTwo, wallOne, wallTwo);
    std::printf("flat CPU ratio: 2 threads / 1 thread = %.2f\n", cpuTwo / cpuOne);
    return 0;
}
