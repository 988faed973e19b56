// The real command against `du -s --apparent-size` and `gdu`, side by side: how long
// `relikto-cli scan --json` takes on a volume of many remnants, the whole process timed.
//
//   build/default/bench/bench_cli_scan [--runs N] [--scale F] [--shapes a,b] [--cold] [--one-core]
//                                      [--cli build/default/cli/relikto-cli] [--against PATH]
//
// Builds each shape in a temporary folder (counts times `scale`, 1 by default; `--scale
// 0.05` is a quick run): the Mac shapes as remnants in ~/Library/Caches of a generated
// volume, scanned with --root and --home; flatpak-home-1m as this computer's home whose
// ~/.var/app holds the data of 200 removed Flatpak applications of ~5,000 files each
// (1,000,000 files; two applications installed, neither with data), scanned with
// --this-computer, --home and --system-root and the Flatpak variables naming the
// fixture's installations, so nothing of this computer is read. Checks that the scan
// reports every remnant built and that its total equals the find oracle's, then runs
// the scan, du and gdu (when installed) of the remnants' folder (Caches, ~/.var/app)
// `runs` times (5 by default), each in a child process, the order rotating and
// reversing every round. Prints per shape the median of the scan's wall time and of
// each ratio with its range over the rounds. --cold drops the page, dentry and inode
// caches before every run (root only). --one-core pins every timed child (scan, du,
// gdu) to CPU 0, so the ratios are one core's. --against times a second relikto-cli
// (another build) in the same rounds, its scan checked the same way, and adds the
// ratio to it.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "ChildRun.h"
#include "support/FlatpakHome.h"
#include "support/MacVolume.h"

namespace {

struct Shape {
    std::string name;
    long remnants = 0;
    long files = 0;  // per remnant (on average for the Flatpak data trees)
    bool flatpak = false;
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

// A generated place, what du, gdu and find measure in it, and how the scan is run there.
struct Place {
    std::unique_ptr<testsupport::MacVolume> volume;
    std::unique_ptr<testsupport::FlatpakHome> home;
    std::string measured;                                           // the folder holding every remnant
    std::vector<std::string> args;                                  // the scan's, after the command
    std::vector<std::pair<std::string, std::string>> environment;  // set in the scan's process
    std::string out;                                                // where a checking scan writes
};

Place macPlace(const Shape& shape) {
    Place place;
    place.volume = std::make_unique<testsupport::MacVolume>("bench");
    testsupport::MacVolume& volume = *place.volume;
    volume.folder("/Applications");
    testsupport::AppSpec kept;
    kept.bundlePath = "/Applications/Kept.app";
    kept.identifier = "org.removed0.kept";
    volume.app(kept);
    place.measured = volume.hostHome("Library/Caches");
    testsupport::makeFolders(place.measured);
    buildRemnants(place.measured, shape.remnants, shape.files);
    place.args = {"scan", "--json", "--root", volume.root(), "--home", volume.home()};
    place.out = volume.root() + "/scan.json";  // outside what a scan reads
    return place;
}

// This computer's home with the data of `shape.remnants` removed applications; the
// installations hold two applications that left no data, and no instance runs.
Place flatpakPlace(const Shape& shape) {
    Place place;
    place.home = std::make_unique<testsupport::FlatpakHome>();
    const testsupport::FlatpakHome& home = *place.home;
    home.app(home.systemDir(), "org.gnome.Calculator");
    home.app(home.userDir(), "org.mozilla.firefox");
    testsupport::makeFolders(home.systemRoot());
    const char* vendors[] = {"org.gnome", "com.github.someone", "io.github.tools", "org.kde", "com.example"};
    for (long i = 0; i < shape.remnants; ++i)
        home.dataTree(std::string(vendors[i % 5]) + ".Removed" + std::to_string(i), static_cast<unsigned>(i));
    place.measured = home.home() + "/.var/app";
    place.args = {"scan", "--json", "--this-computer", "--home", home.home(), "--system-root", home.systemRoot()};
    place.environment = {{"HOME", home.home()},
                         {"FLATPAK_SYSTEM_DIR", home.systemDir()},
                         {"FLATPAK_CONFIG_DIR", home.configDir()},
                         {"FLATPAK_USER_DIR", ""},
                         {"XDG_RUNTIME_DIR", home.runtimeDir()}};
    place.out = home.root() + "/scan.json";  // outside the home
    return place;
}

// In a child: runs the scan of `place` with `command`.
int scanIn(const Place& place, const std::string& command, bool oneCore, const std::string& output = "/dev/null") {
    for (const auto& [name, value] : place.environment)
        value.empty() ? ::unsetenv(name.c_str()) : ::setenv(name.c_str(), value.c_str(), 1);
    std::vector<std::string> argv = place.args;
    argv.insert(argv.begin(), command);
    return bench::exec(argv, oneCore, output);
}

// How many rows the scan printed (each has one "sizeText").
long rowsOf(const std::string& jsonFile) {
    std::ifstream in(jsonFile);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    long rows = 0;
    const std::string key = "\"sizeText\": ";
    for (std::size_t at = s.find(key); at != std::string::npos; at = s.find(key, at + 1)) ++rows;
    return rows;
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
    bool oneCore = false;
    std::string only;
    std::string against;
    std::string self = argv[0];
    std::string cli = self.substr(0, self.rfind('/') + 1) + "../cli/relikto-cli";
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* next = i + 1 < argc ? argv[i + 1] : "";
        if (a == "--runs") runs = std::max(1, std::atoi(next)), ++i;
        else if (a == "--scale") scale = std::atof(next), ++i;
        else if (a == "--shapes") only = next, ++i;
        else if (a == "--cli") cli = next, ++i;
        else if (a == "--against") against = next, ++i;
        else if (a == "--cold") cold = true;
        else if (a == "--one-core") oneCore = true;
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
        {"flatpak-home-1m", n(200), 5000, true},
    };
    const bool gdu = bench::haveCommand("gdu");
    std::printf("%s cache, %s%d rounds, scale %.2f; ratios: median [min-max] over the rounds\n", cold ? "cold" : "warm",
                oneCore ? "one core (CPU 0), " : "", runs, scale);
    std::printf("%-24s %8s %8s %21s %21s %21s %8s%s\n", "shape", "remnants", "scan s", "scan/du", "scan/gdu",
                "CPU scan/du", "scan MB", against.empty() ? "" : "  scan/before (wall; CPU)");
    for (const Shape& shape : shapes) {
        if (!only.empty() && only.find(shape.name) == std::string::npos) continue;
        const Place place = shape.flatpak ? flatpakPlace(shape) : macPlace(shape);
        const std::string& measured = place.measured;
        const long long oracle = static_cast<long long>(testsupport::findOracleSize(measured));
        // Every remnant reported, and sized as find sizes it.
        const auto check = [&](const std::string& command, const char* which) {
            bench::inChild([&] { return scanIn(place, command, false, place.out); }, false);
            if (rowsOf(place.out) != shape.remnants) {
                std::printf("%-24s MISMATCH: %sscan %ld rows, %ld remnants built\n", shape.name.c_str(), which,
                            rowsOf(place.out), shape.remnants);
                return false;
            }
            if (totalOf(place.out) != oracle) {
                std::printf("%-24s MISMATCH: %sscan %lld, find %lld\n", shape.name.c_str(), which, totalOf(place.out),
                            oracle);
                return false;
            }
            return true;
        };
        if (!check(cli, "") || (!against.empty() && !check(against, "--against "))) return 1;
        std::map<std::string, std::function<int()>> contenders = {
            {"scan", [&] { return scanIn(place, cli, oneCore); }},
            {"du", [&] { return bench::exec({"du", "-s", "--apparent-size", measured}, oneCore); }},
        };
        if (!against.empty()) contenders["before"] = [&] { return scanIn(place, against, oneCore); };
        if (gdu)
            contenders["gdu"] = [&] { return bench::exec({"gdu", "-n", "-s", "-a", "-p", "-c", measured}, oneCore); };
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
        const std::string versus = against.empty() ? ""
                                                   : "  " + bench::range(ratios("scan", "before", false)) + "; " +
                                                         bench::range(ratios("scan", "before", true));
        std::printf("%-24s %8ld %8.3f %21s %21s %21s %8.1f%s\n", shape.name.c_str(), shape.remnants,
                    bench::median(wall), bench::range(ratios("scan", "du", false)).c_str(),
                    gdu ? bench::range(ratios("scan", "gdu", false)).c_str() : "(gdu not installed)",
                    bench::range(ratios("scan", "du", true)).c_str(), bench::median(mb), versus.c_str());
        std::fflush(stdout);
    }
    return 0;
}
