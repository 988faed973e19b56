// The real command against `du -s --apparent-size` and `gdu`, side by side: how long
// `relikto-cli scan --json` takes on a volume of many remnants, the whole process timed.
//
//   build/default/bench/bench_cli_scan [--runs N] [--scale F] [--shapes a,b] [--cold]
//                                      [--cli build/default/cli/relikto-cli] [--before PATH]
//
// Builds each shape as remnants in ~/Library/Caches of a generated volume (counts times
// `scale`, 1 by default; `--scale 0.05` is a quick run), checks that the scan's total
// equals the find oracle's, then runs the scan, du and gdu (when installed) of the
// Caches folder `runs` times (5 by default), each in a child process, the order rotating
// and reversing every round. Prints per shape the median of the scan's wall time and of
// each ratio with its range over the rounds. --cold drops the page, dentry and inode
// caches before every run (root only). --before adds another build of relikto-cli (an
// earlier one) as a contender in the same rounds, checked the same way, and prints the
// scan's wall and CPU time against it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ChildRun.h"
#include "support/MacVolume.h"

namespace {

struct Shape {
    std::string name;
    long remnants = 0;
    long files = 0;  // per remnant: one in the folder itself, the others split with a subfolder
};

// `count` three-part folders in the Caches folder; none belongs to an installed application.
void buildRemnants(const std::string& caches, long count, long files) {
    for (long i = 0; i < count; ++i) {
        const std::string folder = caches + "/org.removed" + std::to_string(i % 50) + ".tool" + std::to_string(i);
        for (long f = 0; f < files; ++f) {
            const std::string at = f < (files + 1) / 2 ? folder : folder + "/data";
            testsupport::writeFile(at + "/f" + std::to_string(f), std::string(static_cast<size_t>((i + f) % 300), 'x'));
        }
    }
}

// The "totalSize" the scan printed, or -1.
long long totalOf(const std::string& jsonFile) {
    std::ifstream in(jsonFile);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    const std::size_t at = s.rfind("\"totalSize\": ");
    return at == std::string::npos ? -1 : std::atoll(s.c_str() + at + 13);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    double scale = 1;
    bool cold = false;
    std::string only;
    std::string self = argv[0];
    std::string cli = self.substr(0, self.rfind('/') + 1) + "../cli/relikto-cli";
    std::string before;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--runs") runs = std::max(1, std::atoi(next)), ++i;
        else if (a == "--scale") scale = std::atof(next), ++i;
        else if (a == "--shapes") only = next, ++i;
        else if (a == "--cli") cli = next, ++i;
        else if (a == "--before") before = next, ++i;
        else if (a == "--cold") cold = true;
    }
    if (::access(cli.c_str(), X_OK) != 0) {
        std::printf("no relikto-cli at %s (give --cli)\n", cli.c_str());
        return 2;
    }
    if (cold && !bench::dropCaches()) {
        std::printf("--cold: this process may not write /proc/sys/vm/drop_caches (run as root)\n");
        return 2;
    }
    const auto n = [&](long count) { return std::max(1L, static_cast<long>(static_cast<double>(count) * scale)); };
    const std::vector<Shape> shapes = {
        {"10k-one-file-remnants", n(10000), 1},
        {"50k-remnants-x5-files", n(50000), 5},
    };
    const bool gdu = bench::haveCommand("gdu");
    std::printf("%s cache, %d rounds, scale %.2f; ratios: median [min-max] over the rounds\n", cold ? "cold" : "warm",
                runs, scale);
    std::printf("%-24s %8s %8s %21s %21s %21s %8s\n", "shape", "remnants", "scan s", "scan/du", "scan/gdu",
                "CPU scan/du", "scan MB");
    for (const Shape& shape : shapes) {
        if (!only.empty() && only.find(shape.name) == std::string::npos) continue;
        testsupport::MacVolume volume("bench");
        volume.folder("/Applications");
        testsupport::AppSpec kept;
        kept.bundlePath = "/Applications/Kept.app";
        kept.identifier = "org.removed0.kept";
        volume.app(kept);
        const std::string caches = volume.hostHome("Library/Caches");
        testsupport::makeFolders(caches);
        buildRemnants(caches, shape.remnants, shape.files);
        const std::string out = volume.root() + "/scan.json";  // outside what a scan reads
        const std::vector<std::string> scan = {cli, "scan", "--json", "--root", volume.root(), "--home", volume.home()};
        bench::inChild([&] { return bench::exec(scan, false, out); }, false);
        const long long oracle = static_cast<long long>(testsupport::findOracleSize(caches));
        if (totalOf(out) != oracle) {
            std::printf("%-24s MISMATCH: scan %lld, find %lld\n", shape.name.c_str(), totalOf(out), oracle);
            return 1;
        }
        std::map<std::string, std::function<int()>> contenders = {
            {"scan", [&] { return bench::exec(scan, false); }},
            {"du", [&] { return bench::exec({"du", "-s", "--apparent-size", caches}, false); }},
        };
        const std::vector<std::string> earlier = {before, "scan", "--json", "--root", volume.root(), "--home", volume.home()};
        if (!before.empty()) {
            bench::inChild([&] { return bench::exec(earlier, false, out); }, false);
            if (totalOf(out) != oracle) {
                std::printf("%-24s MISMATCH before: scan %lld, find %lld\n", shape.name.c_str(), totalOf(out), oracle);
                return 1;
            }
            contenders["before"] = [&] { return bench::exec(earlier, false); };
        }
        if (gdu) contenders["gdu"] = [&] { return bench::exec({"gdu", "-n", "-s", "-a", "-p", "-c", caches}, false); };
        std::vector<std::string> order;
        for (const auto& [name, _] : contenders) order.push_back(name);
        if (!cold)
            for (const auto& name : order) bench::inChild(contenders[name], false);  // warm every cache once
        std::map<std::string, std::vector<bench::Run>> results;
        for (int round = 0; round < runs; ++round) {
            std::rotate(order.begin(), order.begin() + 1, order.end());
            if (round % 2) std::reverse(order.begin(), order.end());
            for (const auto& name : order) results[name].push_back(bench::inChild(contenders[name], cold));
        }
        const auto ratios = [&](const char* a, const char* b, bool cpu) {
            std::vector<double> r;
            for (int i = 0; i < runs; ++i) {
                const bench::Run& x = results[a][static_cast<size_t>(i)];
                const bench::Run& y = results[b][static_cast<size_t>(i)];
                r.push_back(cpu ? x.cpu / std::max(y.cpu, 1e-6) : x.wall / std::max(y.wall, 1e-6));
            }
            return r;
        };
        std::vector<double> wall, mb;
        for (const auto& r : results["scan"]) wall.push_back(r.wall), mb.push_back(static_cast<double>(r.maxKb) / 1024);
        std::printf("%-24s %8ld %8.3f %21s %21s %21s %8.1f\n", shape.name.c_str(), shape.remnants, bench::median(wall),
                    bench::range(ratios("scan", "du", false)).c_str(),
                    gdu ? bench::range(ratios("scan", "gdu", false)).c_str() : "(gdu not installed)",
                    bench::range(ratios("scan", "du", true)).c_str(), bench::median(mb));
        if (!before.empty()) {
            std::vector<double> earlierWall;
            for (const auto& r : results["before"]) earlierWall.push_back(r.wall);
            std::printf("%-24s %8s %8.3f scan/before %s, CPU scan/before %s\n", "", "before", bench::median(earlierWall),
                        bench::range(ratios("scan", "before", false)).c_str(),
                        bench::range(ratios("scan", "before", true)).c_str());
        }
        std::fflush(stdout);
    }
    return 0;
}
