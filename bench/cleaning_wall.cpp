// A cleaning run on a volume with many homes in /Users against the same run on a
// volume with one: the protected-items wall (every home, its Library, Containers and
// Caches) is taken once per run, so the homes should cost next to nothing.
//
//   build/default/bench/bench_cleaning_wall [remnants=300] [homes=3000] [rounds=3]
//   (rounds 0: build the protected wall of the many-home volume once, nothing else)
//
// Each round writes `remnants` containers (a few small files each) into the user's
// Library/Containers of both volumes, searches them through the engine, selects them
// all and times the cleaning run alone (the order alternating). Prints the median of
// each, their ratio (goal: many homes / one home <= 1.2) and what one protected wall
// costs on each volume, which is what the many homes add to a run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "EngineBench.h"
#include "fundora/platform/Diagnostics.h"
#include "fundora/protection/ProtectedItems.h"
#include "purgora/engine/DiskCleaner.h"
#include "purgora/finders/RemnantsFinder.h"
#include "support/MacVolume.h"

namespace {

struct Cleaned : purgora::DiskCleanerDelegate {
    int cleanings = 0;
    void didFinishCleaning() override { ++cleanings; }
};

// One round on one volume: writes the remnants, searches, then times the cleaning.
double cleanOnce(const testsupport::MacVolume& volume, int remnants, bench::EngineRunner& runner) {
    for (int i = 0; i < remnants; ++i) {
        const std::string container = volume.home() + "/Library/Containers/com.bench.removed" + std::to_string(i);
        for (int f = 0; f < 4; ++f) volume.file(container + "/Data/file" + std::to_string(f), "x");
    }
    auto guard = volume.install();
    auto finder = std::make_shared<purgora::RemnantsFinder>();
    purgora::DiskCleaner engine(finder);
    runner.search(engine);
    if (finder->result()->items.size() != static_cast<std::size_t>(remnants)) {
        std::printf("MISMATCH: found %zu remnants, wrote %d\n", finder->result()->items.size(), remnants);
        std::exit(1);
    }
    for (const auto& item : finder->result()->items) item->selected = true;
    auto delegate = std::make_shared<Cleaned>();
    engine.setDelegate(delegate);
    return bench::medianSeconds(1, [&] {
        engine.startCleaning();
        runner.loop->runUntil([&] { return delegate->cleanings > 0; }, std::chrono::hours(1));
    });
}

}  // namespace

int main(int argc, char** argv) {
    const int remnants = argc > 1 ? std::atoi(argv[1]) : 300;
    const int homes = argc > 2 ? std::atoi(argv[2]) : 3000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 3;
    fundora::platform::setDiagnosticSink([](std::string_view) {});

    testsupport::MacVolume one("bench");
    one.folder(one.home() + "/Library/Caches");
    testsupport::MacVolume many("bench");
    many.folder(many.home() + "/Library/Caches");
    for (int h = 0; h < homes; ++h) many.folder("/Users/user" + std::to_string(h) + "/Library/Caches");

    if (rounds == 0) {  // the wall alone, once (for tracing its system calls)
        auto guard = many.install();
        (void)fundora::protection::ProtectedItems::ofCurrentVolume();
        return 0;
    }
    bench::EngineRunner runner;
    std::vector<double> tOne, tMany, ratios;
    for (int r = 0; r < rounds; ++r) {
        // The order alternates, so that neither volume always runs on a warmer cache.
        if (r % 2 == 0) {
            tOne.push_back(cleanOnce(one, remnants, runner));
            tMany.push_back(cleanOnce(many, remnants, runner));
        } else {
            tMany.push_back(cleanOnce(many, remnants, runner));
            tOne.push_back(cleanOnce(one, remnants, runner));
        }
        ratios.push_back(tMany.back() / tOne.back());
    }
    // What one wall costs: the run takes one; a wall per deleted item took `remnants`.
    auto wallSeconds = [&](const testsupport::MacVolume& volume) {
        auto guard = volume.install();
        return bench::medianSeconds(std::max(rounds, 3), [] { (void)fundora::protection::ProtectedItems::ofCurrentVolume(); });
    };
    const double wallOne = wallSeconds(one), wallMany = wallSeconds(many);
    std::printf("%d remnants cleaned, %d rounds\n", remnants, rounds);
    std::printf("%-40s %8.3f s\n", "one home in /Users", bench::median(tOne));
    std::printf("%-40s %8.3f s\n", (std::to_string(homes + 1) + " homes in /Users").c_str(), bench::median(tMany));
    std::printf("many homes / one home = %s\n", bench::range(ratios).c_str());
    std::printf("one protected wall: %.4f s with one home, %.4f s with %d (a wall per item: %.1f s)\n", wallOne,
                wallMany, homes + 1, wallMany * remnants);
    return 0;
}
