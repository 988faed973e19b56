#pragma once
// Whole Mac volumes for demonstrations and benchmarks, written through MacVolume.
#include "support/MacVolume.h"

namespace testsupport {

// A small, realistic volume: installed applications (XML and binary Info.plist,
// nested helpers, an App Store receipt, icons), their live containers and caches,
// and the remnants of removed applications.
void writeDemoVolume(const MacVolume& volume);

struct BenchShape {
    int apps = 300;               // installed; half binary Info.plist, a third with nested bundles
    int candidates = 3500;        // folders in Containers and Caches together
    long filesInRemnants = 200000;
};
// A large synthetic volume. Returns the host paths of the folders that are remnants.
std::vector<std::string> writeBenchVolume(const MacVolume& volume, const BenchShape& shape);

}  // namespace testsupport
