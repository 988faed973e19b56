// Folder size and deletion against the standard tools, on one generated tree.
//
//   build/default/bench/bench_folder_size [entries] [runs]
//
// Builds a tree of about `entries` entries (200,000 by default) in a temporary folder,
// warms the cache, then prints the median time of our folder size, `du -s
// --apparent-size` and `gdu` (when installed), and of deleting a copy of the tree with
// our deletion and with `rm -rf`. Our size is checked against the find oracle.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
    const long entries = argc > 1 ? std::atol(argv[1]) : 200000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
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

    // Deletion: fresh copies of the tree, written back to disk first (sync) so that
    // neither side pays for the copy; the order alternates between rounds.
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
    return 0;
}
