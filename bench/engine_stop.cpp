// How fast a search stops when its engine is destroyed mid-walk.
//
//   build/default/bench/bench_engine_stop [entries] [runs]
//
// Writes a volume whose remnants hold about `entries` files (1,000,000 by default),
// times one whole remnants search through the engine, then starts the search again
// `runs` times and destroys the engine a third of the way into it, timing the
// destruction: the stop request, the walks ending and the worker joined.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <thread>

#include "BenchSupport.h"
#include "EngineBench.h"
#include "purgora/engine/DiskCleaner.h"
#include "purgora/finders/RemnantsFinder.h"
#include "support/SampleVolumes.h"

int main(int argc, char** argv) {
    const long entries = argc > 1 ? std::atol(argv[1]) : 1000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    testsupport::MacVolume volume("bench");
    testsupport::writeBenchVolume(volume, {30, 20, entries});
    volume.folder(volume.home() + "/Applications");
    auto guard = volume.install();
    bench::EngineRunner runner;

    auto searchOnce = [&] {
        purgora::DiskCleaner engine(std::make_shared<purgora::RemnantsFinder>());
        runner.search(engine);
    };
    searchOnce();  // warm the cache
    const double full = bench::medianSeconds(runs, searchOnce);

    std::vector<double> stops;
    for (int i = 0; i < runs; ++i) {
        auto engine = std::make_unique<purgora::DiskCleaner>(std::make_shared<purgora::RemnantsFinder>());
        engine->startSearch();
        std::this_thread::sleep_for(std::chrono::duration<double>(full / 3));
        stops.push_back(bench::medianSeconds(1, [&] { engine.reset(); }));
        runner.loop->drain();
    }
    std::sort(stops.begin(), stops.end());
    std::printf("volume: %s, about %ld files in remnants\n", volume.root().c_str(), entries);
    std::printf("%-44s %8.3f s\n", "whole remnants search through the engine", full);
    std::printf("%-44s %8.3f s  (median of %d, worst %.3f s)\n", "engine destroyed a third of the way in",
                stops[stops.size() / 2], runs, stops.back());
    std::printf("stop / search = %.3f\n", stops[stops.size() / 2] / full);
    return 0;
}
