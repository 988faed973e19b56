// What a scan costs per remnant, in system calls: the work `du` does for a one-file
// folder (open, status, two directory reads, the file's status, close) and little more.
// Counted with strace (skipped where it is not installed) as the difference between two
// volumes, so that what a run costs once (start, catalogue, settings) cancels out.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/MacVolume.h"

namespace {

using testsupport::MacVolume;

bool haveStrace() { return std::system("command -v strace >/dev/null 2>&1") == 0; }

// The system calls of `relikto-cli scan --json` on `v` (threads included), by name, with
// their sum under "total"; empty when they could not be counted.
std::map<std::string, long> scanCallsOn(const MacVolume& v) {
    // A folder of its own: tests run side by side, and the volume's parent is shared.
    const testsupport::TempDir out;
    const std::string report = out.path() + "/calls.txt";
    const std::string command = "strace -f -c -o '" + report + "' " RELIKTO_CLI " scan --json --root '" + v.root() +
                                "' --home '" + v.home() + "' >/dev/null 2>&1";
    if (const int status = std::system(command.c_str()); status != 0) {
        ADD_FAILURE() << "exit status " << status << " of " << command;
        return {};
    }
    std::ifstream in(report);
    std::map<std::string, long> calls;
    std::string line;
    while (std::getline(in, line)) {
        // "% time  seconds  usecs/call  calls  [errors]  syscall": the name is the last field.
        std::istringstream fields(line);
        std::string percent, seconds, perCall, count, word, name;
        if (!(fields >> percent >> seconds >> perCall >> count) || count.find_first_not_of("0123456789") != std::string::npos)
            continue;
        while (fields >> word) name = word;
        calls[name] = std::stol(count);
    }
    if (!calls.count("total")) {
        std::ifstream again(report);
        std::stringstream text;
        text << again.rdbuf();
        ADD_FAILURE() << "no total in the tracer's report:\n" << text.str();
    }
    std::remove(report.c_str());
    return calls;
}

// Every system call of a scan of `count` one-file remnants; -1 when not counted.
long scanCalls(int count) {
    MacVolume v;
    v.folder("/Applications");
    for (int i = 0; i < count; ++i)
        testsupport::writeFile(v.hostHome("Library/Caches/org.removed.tool" + std::to_string(i)) + "/f", "data");
    const auto calls = scanCallsOn(v);
    return calls.count("total") ? calls.at("total") : -1;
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

// Containers named by a UUID, each with the metadata file that names its owner. Looking
// that file up by its whole path from the volume root costs an openat2 per container;
// inside the open containers folder it costs none.
TEST(ScanCost, AContainersMetadataIsLookedUpInsideTheContainersFolder) {
    if (!haveStrace()) GTEST_SKIP() << "strace is not installed";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "counted in the build without sanitizers";
#endif
    const auto calls = [](int count) {
        MacVolume v;
        v.folder("/Applications");
        for (int i = 0; i < count; ++i) {
            char uuid[40];
            std::snprintf(uuid, sizeof uuid, "4F0E2C1A-0000-4000-8000-%012d", i);
            v.libraryFolder(std::string("Containers/") + uuid + "/Data", 10);
            v.containerMetadata(uuid, "org.removed.app" + std::to_string(i));
        }
        return scanCallsOn(v);
    };
    const auto few = calls(50);
    const auto many = calls(250);
    ASSERT_TRUE(few.count("total") && many.count("total"));
    const auto count = [](const std::map<std::string, long>& c, const char* name) {
        return c.count(name) ? c.at(name) : 0L;
    };
    EXPECT_LE(count(many, "openat2") - count(few, "openat2"), 10) << "lookups from the volume root per container";
    // About 21 file-system calls: entering the container and its Data folder, the file's
    // status, and the metadata read inside the container (open, status of the name,
    // status, two reads, two closes). The threads' own calls (futex, clone, memory) vary
    // with how the pool grew and are left out.
    const auto fileCalls = [&](const std::map<std::string, long>& c) {
        long sum = 0;
        for (const char* name : {"openat", "openat2", "newfstatat", "fstat", "statx", "getdents64", "read", "pread64",
                                 "close", "readlinkat", "faccessat", "faccessat2", "lseek"})
            sum += count(c, name);
        return sum;
    };
    EXPECT_LE(static_cast<double>(fileCalls(many) - fileCalls(few)) / 200, 22.0)
        << fileCalls(few) << " file-system calls for 50 containers, " << fileCalls(many) << " for 250";
}

}  // namespace
