// Folder sizing in every tree shape against `du -s --apparent-size` and `gdu`, side by side.
//
//   build/default/bench/bench_sizing_shapes [--runs N] [--scale F] [--shapes a,b,...] [--cold]
//                                           [--cli build/default/cli/relikto-cli] [--sweep]
//
// Builds each shape in a temporary folder (entry counts times `scale`, 1 by default),
// checks our sizes against the find oracle, then runs, `runs` times (5 by default) and in
// an order that rotates every round: our pool as it runs in a scan (2 threads here), our
// pool with one thread, our pool on one core (affinity to CPU 0), du, du on one core, and
// gdu when installed. Every run is a child process: wall time, CPU time (getrusage of
// the child) and peak memory (its maxrss) are its own. Prints per shape the median and
// the range of each ratio over the rounds, with the goal beside it. A child's peak
// memory includes what this process held when it forked (a few MB).
// --cold drops the caches before every run (root only: /proc/sys/vm/drop_caches).
// --sweep adds our pool held at 1, 2, 4, 8, 16, 32 and 64 threads (no growth), to show
// where more requests in flight stop helping (the disk's floor, with --cold).
// --cli also measures the peak memory of `relikto-cli scan --json` on a volume of many
// one-file remnants (50,000 times scale) against the size of the JSON it prints.
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ChildRun.h"
#include "fundora/fs/RemoveTree.h"
#include "fundora/fs/SizingPool.h"
#include "fundora/fs/UniqueFd.h"
#include "support/MacVolume.h"

namespace {

using Items = std::vector<std::string>;

struct Shape {
    std::string name;
    std::function<Items(const std::string& root)> build;  // returns the items a scan would size
};

std::string sized(long n, int mod) { return std::string(static_cast<size_t>(n % mod), 'x'); }

// Folders of 10 subfolders of 19 files each, 3 levels deep.
Items buildTree(const std::string& root, long entries) {
    for (long a = 0; a < std::max(1L, entries / 200); ++a) {
        const std::string top = root + "/app" + std::to_string(a / 25) + "/group" + std::to_string(a % 25);
        for (int b = 0; b < 10; ++b) {
            const std::string dir = top + "/d" + std::to_string(b);
            testsupport::makeFolders(dir);
            for (int c = 0; c < 19; ++c) testsupport::writeFile(dir + "/f" + std::to_string(c), sized(a + b * 7 + c * 13, 97));
        }
    }
    return {root};
}

Items buildFlatFolder(const std::string& root, long files) {
    testsupport::makeFolders(root);
    for (long i = 0; i < files; ++i) testsupport::writeFile(root + "/f" + std::to_string(i), sized(i, 61));
    return {root};
}

Items buildOneFileSubfolders(const std::string& root, long count) {
    testsupport::makeFolders(root);
    for (long i = 0; i < count; ++i) {
        const std::string dir = root + "/s" + std::to_string(i);
        ::mkdir(dir.c_str(), 0755);
        testsupport::writeFile(dir + "/f", sized(i, 7));
    }
    return {root};
}

Items buildEmptyFolders(const std::string& root, long count) {
    testsupport::makeFolders(root);
    for (long i = 0; i < count; ++i) ::mkdir((root + "/e" + std::to_string(i)).c_str(), 0755);
    return {root};
}

// A chain deeper than PATH_MAX, built through descriptors; one small file per level.
Items buildChain(const std::string& root, long depth) {
    testsupport::makeFolders(root);
    fundora::fs::UniqueFd at(::open(root.c_str(), O_RDONLY | O_DIRECTORY));
    for (long d = 0; d < depth && at; ++d) {
        fundora::fs::UniqueFd file(::openat(at.get(), "f", O_WRONLY | O_CREAT | O_TRUNC, 0644));
        const std::string bytes = sized(d, 9);
        if (file && ::write(file.get(), bytes.data(), bytes.size()) < 0) std::perror("write");
        ::mkdirat(at.get(), "c", 0755);
        at = fundora::fs::UniqueFd(::openat(at.get(), "c", O_RDONLY | O_DIRECTORY));
    }
    return {root};
}

// `count` remnant folders side by side (a Caches folder), `entries` entries each: one
// file for 1, otherwise files in the folder and in two subfolders.
Items buildRemnants(const std::string& root, long count, long entries) {
    Items items;
    for (long i = 0; i < count; ++i) {
        const std::string folder = root + "/org.removed" + std::to_string(i % 50) + ".tool" + std::to_string(i);
        testsupport::makeFolders(folder);
        for (long f = 0; f < entries - (entries > 1 ? 2 : 0); ++f)
            testsupport::writeFile(folder + (entries > 1 ? "/d" + std::to_string(f % 3) : std::string()) + "/f" +
                                       std::to_string(f),
                                   sized(f + i, 300));
        items.push_back(folder);
    }
    return items;
}

using bench::dropCaches;
using bench::exec;
using bench::inChild;
using bench::pinToOneCore;
using bench::Run;
using bench::median;
using bench::range;

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    double scale = 1;
    bool cold = false, sweep = false;
    std::string only, cli;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--runs") runs = std::max(1, std::atoi(next)), ++i;
        else if (a == "--scale") scale = std::atof(next), ++i;
        else if (a == "--shapes") only = next, ++i;
        else if (a == "--cli") cli = next, ++i;
        else if (a == "--cold") cold = true;
        else if (a == "--sweep") sweep = true;
    }
    if (cold && !dropCaches()) {
        std::printf("--cold: this process may not write /proc/sys/vm/drop_caches (run as root)\n");
        return 2;
    }
    const auto n = [&](long count) { return std::max(1L, static_cast<long>(static_cast<double>(count) * scale)); };
    const std::vector<Shape> shapes = {
        {"tree-200k", [&](const std::string& r) { return buildTree(r, n(200000)); }},
        {"tree-1M", [&](const std::string& r) { return buildTree(r, n(1000000)); }},
        {"one-folder-200k-files", [&](const std::string& r) { return buildFlatFolder(r, n(200000)); }},
        {"100k-one-file-subfolders", [&](const std::string& r) { return buildOneFileSubfolders(r, n(100000)); }},
        {"50k-empty-folders", [&](const std::string& r) { return buildEmptyFolders(r, n(50000)); }},
        {"chain-5000", [&](const std::string& r) { return buildChain(r, n(5000)); }},
        {"50k-remnants-1M-entries", [&](const std::string& r) { return buildRemnants(r, n(50000), 20); }},
        {"10k-one-file-remnants", [&](const std::string& r) { return buildRemnants(r, n(10000), 1); }},
    };
    const bool gdu = bench::haveCommand("gdu");
    std::printf("%s cache, %d rounds, scale %.2f; ratios: median [min-max] over the rounds\n", cold ? "cold" : "warm",
                runs, scale);
    std::printf("%-26s %9s %21s %21s %21s %21s %21s %8s %8s\n", "shape", "ours s", "ours/du (<=0.5)",
                "1 core/du (<=0.9)", "CPU 2/1 (<=1.05)", "ours/1 thread", "ours/gdu (<=1)", "ours MB", "gdu MB");
    for (const Shape& shape : shapes) {
        if (!only.empty() && only.find(shape.name) == std::string::npos) continue;
        testsupport::TempDir dir;
        const std::string root = dir.path() + "/" + shape.name;
        const Items items = shape.build(root);
        std::uint64_t oracle = 0;
        for (const auto& item : items) oracle += testsupport::findOracleSize(item);
        std::uint64_t ours = 0;
        for (const auto& s : fundora::fs::measureInPool(items, {}, {})) ours += s.size;
        if (ours != oracle) {
            std::printf("%-26s MISMATCH: ours %llu, find %llu\n", shape.name.c_str(), static_cast<unsigned long long>(ours),
                        static_cast<unsigned long long>(oracle));
            return 1;
        }
        // What du and gdu are given: the one folder, or the folder holding every item.
        const std::string target = items.size() == 1 ? items.front() : root;
        const auto pool = [&](fundora::fs::PoolSettings settings, bool oneCore) {
            return [&items, settings, oneCore] {
                if (oneCore && !pinToOneCore()) return 126;
                fundora::fs::measureInPool(items, settings, {});
                return 0;
            };
        };
        std::map<std::string, std::function<int()>> contenders = {
            {"ours", pool({}, false)},
            {"one thread", pool({1, 1}, false)},
            {"one core", pool({1, 0}, true)},
            {"du", [&] { return exec({"du", "-s", "--apparent-size", target}, false); }},
            {"du one core", [&] { return exec({"du", "-s", "--apparent-size", target}, true); }},
        };
        const std::vector<unsigned> held = {1, 2, 4, 8, 16, 32, 64};
        const auto heldName = [](unsigned count) { return std::string(count < 10 ? " " : "") + std::to_string(count) + " held"; };
        if (sweep)
            for (unsigned count : held) contenders[heldName(count)] = pool({count, count}, false);
        if (gdu) contenders["gdu"] = [&] { return exec({"gdu", "-n", "-s", "-a", "-p", "-c", target}, false); };
        std::vector<std::string> order;
        for (const auto& [name, _] : contenders) order.push_back(name);
        if (!cold)
            for (const auto& name : order) inChild(contenders[name], false);  // warm every cache once
        std::map<std::string, std::vector<Run>> results;
        for (int round = 0; round < runs; ++round) {
            std::rotate(order.begin(), order.begin() + 1, order.end());
            if (round % 2) std::reverse(order.begin(), order.end());
            for (const auto& name : order) results[name].push_back(inChild(contenders[name], cold));
        }
        auto ratios = [&](const char* a, const char* b, bool cpu) {
            std::vector<double> out;
            for (int i = 0; i < runs; ++i) {
                const Run& x = results[a][static_cast<size_t>(i)];
                const Run& y = results[b][static_cast<size_t>(i)];
                out.push_back(cpu ? x.cpu / std::max(y.cpu, 1e-6) : x.wall / std::max(y.wall, 1e-6));
            }
            return out;
        };
        std::vector<double> wall, kb, gduKb;
        for (const Run& r : results["ours"]) wall.push_back(r.wall), kb.push_back(static_cast<double>(r.maxKb) / 1024);
        if (gdu)
            for (const Run& r : results["gdu"]) gduKb.push_back(static_cast<double>(r.maxKb) / 1024);
        std::printf("%-26s %9.3f %21s %21s %21s %21s %21s %8.1f %8s\n", shape.name.c_str(), median(wall),
                    range(ratios("ours", "du", false)).c_str(), range(ratios("one core", "du one core", false)).c_str(),
                    range(ratios("ours", "one thread", true)).c_str(), range(ratios("ours", "one thread", false)).c_str(),
                    gdu ? range(ratios("ours", "gdu", false)).c_str() : "-", median(kb),
                    gdu ? std::to_string(static_cast<int>(median(gduKb))).c_str() : "-");
        if (sweep) {
            std::printf("%-26s threads held / du:", "");
            for (unsigned count : held) std::printf("  %u: %s", count, range(ratios(heldName(count).c_str(), "du", false)).c_str());
            std::printf("\n");
        }
        std::fflush(stdout);
        // Removed through descriptors: a recursive removal by path strings grows the
        // process by gigabytes on the deep chain, and every later child would show it.
        fundora::fs::removeTree(root);
    }

    // The CLI's own output: peak memory of `scan --json` against the bytes it prints.
    if (!cli.empty()) {
        testsupport::MacVolume volume("bench");
        const long count = n(50000);
        buildRemnants(volume.hostHome("Library/Caches"), count, 1);  // the rows matter here, not the files
        const std::string out = volume.root() + "/scan.json";  // outside what a scan reads
        std::vector<std::string> args = {cli, "scan", "--json", "--root", volume.root(), "--home", volume.home()};
        inChild([&] { return exec(args, false, out); }, cold);  // warm
        std::vector<double> peak, perByte;
        for (int round = 0; round < std::min(runs, 3); ++round) {
            const Run r = inChild([&] { return exec(args, false, out); }, cold);
            struct stat st {};
            ::stat(out.c_str(), &st);
            peak.push_back(static_cast<double>(r.maxKb) / 1024);
            perByte.push_back(static_cast<double>(r.maxKb) * 1024 / static_cast<double>(std::max<off_t>(st.st_size, 1)));
            if (round == 0)
                std::printf("scan --json, %ld remnants: %.1f MB of JSON\n", count, static_cast<double>(st.st_size) / 1048576);
        }
        std::printf("scan --json peak memory: %.1f MB, %s x its output (goal <= 2)\n", median(peak), range(perByte).c_str());
        ::unlink(out.c_str());
    }
    return 0;
}
