// What a scan costs per remnant, in system calls: the work `du` does for a one-file
// folder (open, status, two directory reads, the file's status, close) and little more.
// Counted with strace (skipped where it is not installed) as the difference between two
// volumes, so that what a run costs once (start, catalogue, settings) cancels out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/MacVolume.h"

namespace {

using testsupport::MacVolume;

bool haveStrace() { return std::system("command -v strace >/dev/null 2>&1") == 0; }

// Every system call of `relikto-cli scan --json` on a volume of `count` one-file remnants
// (threads included); -1 when it could not be counted.
long scanCalls(int count) {
    MacVolume v;
    v.folder("/Applications");
    for (int i = 0; i < count; ++i)
        testsupport::writeFile(v.hostHome("Library/Caches/org.removed.tool" + std::to_string(i)) + "/f", "data");
    const std::string report = v.root() + "/../calls.txt";
    const std::string command = "strace -f -c -o '" + report + "' " RELIKTO_CLI " scan --json --root '" + v.root() +
                                "' --home '" + v.home() + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return -1;
    std::ifstream in(report);
    std::string line, last;
    while (std::getline(in, line))
        if (line.find(" total") != std::string::npos) last = line;
    std::remove(report.c_str());
    std::istringstream fields(last);
    std::string percent, seconds, perCall;
    long calls = -1;
    fields >> percent >> seconds >> perCall >> calls;
    return calls;
}

// `du` pays 12 calls for such a remnant; the scan about 7, and a row that resolved its
// folder from the volume root again for its deletability would bring it near 12.
TEST(ScanCost, AtMostTenSystemCallsPerOneFileRemnant) {
    if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // A sanitizer's runtime makes calls of its own, and the leak checker refuses to run
    // under a tracer: the count means something only in the plain build.
    GTEST_SKIP() << "counted in the build without sanitizers";
#endif
    const long few = scanCalls(100);
    const long many = scanCalls(400);
    ASSERT_GT(few, 0);
    ASSERT_GT(many, few);
    const double perRemnant = static_cast<double>(many - few) / 300;
    EXPECT_LE(perRemnant, 10.0) << few << " calls for 100 remnants, " << many << " for 400";
}

}  // namespace
