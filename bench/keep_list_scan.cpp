// The remnants search with a long keep list against the same search without one.
//
//   build/default/bench/bench_keep_list [entries] [rounds] [files]
//
// Writes a synthetic volume (300 installed apps, 3,500 candidate folders, `files`
// files inside the remnants; default 20,000) and a keep list of `entries` entries
// (default 10,000; the goal is stated for 100,000): nine in ten exact identifiers,
// one in ten vendor prefixes, none of them matching the volume's remnants but the last
// few, so that every remnant is looked up against the whole list. Each round runs the
// search through the engine once without the list and once with it (in turn, so that
// both see the same cache), and prints the median time of each and the ratio (median
// and range over the rounds), in wall time and in the process's CPU time (all threads:
// steadier than wall time on a machine others are using). Loading the list alone is
// timed too.
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "BenchSupport.h"
#include "EngineBench.h"
#include "fundora/keep/KeepList.h"
#include "fundora/settings/UserDefaults.h"
#include "purgora/engine/DiskCleaner.h"
#include "purgora/finders/RemnantsFinder.h"
#include "support/SampleVolumes.h"

namespace {

// CPU seconds of this process so far, every thread counted.
double cpuSeconds() {
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

int main(int argc, char** argv) {
    const long entries = argc > 1 ? std::atol(argv[1]) : 10000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
    const long files = argc > 3 ? std::atol(argv[3]) : 20000;
    testsupport::MacVolume volume("bench");
    const auto remnants = testsupport::writeBenchVolume(volume, {300, 3500, files});
    volume.folder(volume.home() + "/Applications");
    auto guard = volume.install();

    testsupport::TempDir withList, withoutList;
    fundora::platform::UserDefaults::setConfigFolder(withList.path());
    {
        std::vector<std::string> list;
        list.reserve(static_cast<std::size_t>(entries));
        for (long k = 0; k < entries; ++k)
            list.push_back(k % 10 == 9 ? "org.vendor" + std::to_string(k) + ".*"
                                       : "com.kept" + std::to_string(k) + ".Application");
        // The last entries keep a few of the remnants (by their folder's name).
        for (std::size_t k = 0; k < 5 && k < remnants.size() && entries > 5; ++k)
            list[static_cast<std::size_t>(entries) - 1 - k] = remnants[k].substr(remnants[k].rfind('/') + 1);
        if (!fundora::keep::KeepList(list).store()) {
            std::printf("could not store the keep list\n");
            return 1;
        }
    }

    bench::EngineRunner runner;
    auto search = [&](const std::string& config) {
        fundora::platform::UserDefaults::setConfigFolder(config);
        auto finder = std::make_shared<purgora::RemnantsFinder>();
        purgora::DiskCleaner engine(finder);
        runner.search(engine);
        return finder->result()->items.size();
    };
    const std::size_t plain = search(withoutList.path());  // warms the cache
    const std::size_t kept = search(withList.path());
    std::vector<double> tWithout, tWith, ratio, cWithout, cWith, cpuRatio;
    for (int r = 0; r < rounds; ++r) {
        double before = cpuSeconds();
        tWithout.push_back(bench::medianSeconds(1, [&] { search(withoutList.path()); }));
        cWithout.push_back(cpuSeconds() - before);
        before = cpuSeconds();
        tWith.push_back(bench::medianSeconds(1, [&] { search(withList.path()); }));
        cWith.push_back(cpuSeconds() - before);
        ratio.push_back(tWith.back() / tWithout.back());
        cpuRatio.push_back(cWith.back() / cWithout.back());
    }
    fundora::platform::UserDefaults::setConfigFolder(withList.path());
    const double tLoad = bench::medianSeconds(rounds, [] { fundora::keep::KeepList::stored(); });

    std::printf("volume: %s, %zu remnants, %ld files in them\n", volume.root().c_str(), remnants.size(), files);
    std::printf("keep list: %ld entries; the search offers %zu without it, %zu with it\n", entries, plain, kept);
    std::printf("%-36s %8.3f s\n", "search without a keep list", bench::median(tWithout));
    std::printf("%-36s %8.3f s\n", "search with the keep list", bench::median(tWith));
    std::printf("%-36s %8.3f s\n", "  loading the keep list alone", tLoad);
    std::printf("%-36s %8.3f s\n", "CPU time without a keep list", bench::median(cWithout));
    std::printf("%-36s %8.3f s\n", "CPU time with the keep list", bench::median(cWith));
    std::printf("with / without = %s wall, %s CPU (median [min-max] over %d rounds)\n", bench::range(ratio).c_str(),
                bench::range(cpuRatio).c_str(), rounds);
    return 0;
}
