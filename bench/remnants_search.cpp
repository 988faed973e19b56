// The whole remnants search against the size walk of just the folders it reports.
//
//   build/default/bench/bench_remnants [runs]
//
// Writes a synthetic volume (300 installed apps, half with binary Info.plist, a third
// with nested bundles; 3,500 candidate folders in Containers and Caches; 200,000 files
// inside the unowned ones), then prints the median time of: the search through the
// engine, exactly as the app runs it; our folder-size walk of the reported folders
// alone; and `du -s --apparent-size` of the same folders.
#include <cstdio>
#include <memory>

#include "BenchSupport.h"
#include "EngineBench.h"
#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "fundora/apps/Apps.h"
#include "fundora/fs/FolderSize.h"
#include "fundora/platform/Diagnostics.h"
#include "purgora/engine/DiskCleaner.h"
#include "purgora/finders/RemnantsFinder.h"
#include "support/SampleVolumes.h"

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::atoi(argv[1]) : 5;
    testsupport::MacVolume volume("bench");
    const auto remnants = testsupport::writeBenchVolume(volume, {});
    volume.folder(volume.home() + "/Applications");
    auto guard = volume.install();
    bench::EngineRunner runner;

    auto finder = std::make_shared<purgora::RemnantsFinder>();
    purgora::DiskCleaner engine(finder);
    auto search = [&] { runner.search(engine); };
    search();  // warm the cache
    if (finder->result()->items.size() != remnants.size()) {
        std::printf("MISMATCH: found %zu remnants, wrote %zu\n", finder->result()->items.size(), remnants.size());
        return 1;
    }
    // The folder list goes through a file: one command line could not hold it.
    const std::string list = volume.root() + "/remnants.list";
    {
        std::string bytes;
        for (const auto& r : remnants) bytes += r + '\0';
        testsupport::writeFile(list, bytes);
    }
    const std::string duCommand = "xargs -0 du -s --apparent-size < '" + list + "'";

    const double tSearch = bench::medianSeconds(runs, search);
    std::vector<fundora::Url> urls;
    for (const auto& r : remnants) urls.emplace_back(r, true);
    // The same measuring the search does, without the search.
    const double tWalk = bench::medianSeconds(runs, [&] { fundora::Path::itemSizes(urls); });
    const double tWalkSequential = bench::medianSeconds(runs, [&] {
        for (const auto& r : remnants) fundora::fs::folderSize(r);
    });
    const double tCatalogue = bench::medianSeconds(runs, [] { fundora::Apps::installed(true); });
    const double tListing = bench::medianSeconds(runs, [] {
        fundora::Path::containerFolders(true);
        fundora::Path::contents(fundora::Directory::url(fundora::Directory::caches), true, 7);
    });
    const double tDirect = bench::medianSeconds(runs, [] {
        purgora::RemnantsFinder direct;
        direct.search();
    });
    const double tDu = bench::medianSeconds(runs, [&] { bench::quiet(duCommand); });
    std::printf("volume: %s, %zu remnants reported\n", volume.root().c_str(), remnants.size());
    std::printf("%-44s %8.3f s\n", "remnants search (catalogue, listing, sizes)", tSearch);
    std::printf("%-44s %8.3f s\n", "folder-size walk of the reported folders", tWalk);
    std::printf("%-44s %8.3f s\n", "  the same, one folder after another", tWalkSequential);
    std::printf("%-44s %8.3f s\n", "du -s --apparent-size of the same folders", tDu);
    std::printf("%-44s %8.3f s\n", "  of the search: the application catalogue", tCatalogue);
    std::printf("%-44s %8.3f s\n", "  of the search: listing both folders", tListing);
    std::printf("%-44s %8.3f s\n", "  the finder alone, without the engine", tDirect);
    std::printf("search / walk = %.2f, search / du = %.2f\n", tSearch / tWalk, tSearch / tDu);
    return 0;
}
