// The application models with many rows (10,000 by default; the window is held to its
// budgets at 50,000): how long the GUI thread is busy building the rows when a search
// finishes (each search's figure too: the first takes fresh memory from the system),
// with the last search's rows let go when the next starts, with one filter keystroke (rebuilding the visible rows and resetting the list model,
// plus reading the roles of the rows a window shows, as a view does after a reset) and
// with a change of order. Budgets: 50 ms and 16 ms of CPU time.
//
//   build/default/bench/bench_models [rows] [rounds]
//   TMPDIR=/dev/shm build/default/bench/bench_models 50000 7   (the volume made in memory)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <ctime>
#include <vector>

#include <QCoreApplication>

#include "app/models/leftovers/LeftoversModel.h"
#include "app/models/QtMainQueue.h"
#include "purgora/engine/DiskCleaner.h"
#include "support/ModelFixture.h"

namespace {

using Clock = std::chrono::steady_clock;
double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// CPU time of the calling thread in ms: on a shared machine, wall time also counts the
// time other processes held the core.
double threadCpuMs() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Wall and CPU time of one call.
struct Timing {
    double wall, cpu;
};
template <typename Fn>
Timing timed(Fn&& fn) {
    const auto start = Clock::now();
    const double cpu = threadCpuMs();
    fn();
    return {ms(Clock::now() - start), threadCpuMs() - cpu};
}

// The Qt main queue, timing every block it runs: the one that ends a search (the rows
// built), the one that starts it (the last search's rows let go) and the longest.
class TimingQueue final : public fundora::platform::IMainQueue {
public:
    void post(std::function<void()> block) override {
        inner_->post([this, block = std::move(block)] {
            const bool before = searching && searching();
            const Timing t = timed(block);
            const bool after = searching && searching();
            if (before && !after) finished = t;
            if (!before && after) started = t;
            if (t.wall > longest.wall) longest = t;
        });
    }
    // Read and written on the GUI thread only.
    std::function<bool()> searching;
    Timing longest{0, 0}, started{0, 0}, finished{0, 0};

private:
    std::shared_ptr<relikto::QtMainQueue> inner_ = std::make_shared<relikto::QtMainQueue>();
};

double quantile(std::vector<double> v, double q) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(q * static_cast<double>(v.size() - 1))];
}

void report(const char* what, const std::vector<Timing>& v, const char* budget) {
    std::vector<double> wall, cpu;
    for (const auto& t : v) {
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    std::printf("%-27s wall: median %6.2f, 95th %6.2f, max %6.2f ms | cpu: median %6.2f, max %6.2f ms %s\n", what,
                quantile(wall, 0.5), quantile(wall, 0.95), quantile(wall, 1.0), quantile(cpu, 0.5),
                quantile(cpu, 1.0), budget);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    relikto::installQtPlatform();
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 5;

    testsupport::ModelVolume v(13);
    // Names of the usual shape, a few hundred distinct vendors.
    for (int i = 0; i < rows; ++i)
        testsupport::makeFolders(v.container("com.vendor" + std::to_string(i % 397) + ".App" + std::to_string(i)));
    v.storeGrants();
    auto queue = std::make_shared<TimingQueue>();
    fundora::platform::installMainQueue(queue);

    relikto::LeftoversModel model;
    queue->searching = [&model] { return model.isSearching(); };
    // What a list view does after a reset: count the rows, read the roles of a screenful.
    auto* list = model.results();
    QObject::connect(list, &QAbstractItemModel::modelReset, [list] {
        const int shown = std::min(list->rowCount(), 40);
        for (int r = 0; r < shown; ++r)
            for (int role : list->roleNames().keys()) (void)list->data(list->index(r), role);
    });

    std::vector<Timing> builds, starts, longest;
    for (int round = 0; round < rounds; ++round) {
        model.startSearch();
        if (!testsupport::waitUntil([&] { return !model.cleaner()->isRunning() && !model.isSearching() &&
                                                  !model.allResults().empty(); },
                                    600000)) {
            std::fprintf(stderr, "search did not finish\n");
            return 1;
        }
        builds.push_back(queue->finished);
        if (round > 0) starts.push_back(queue->started);  // the first had no rows to let go
        longest.push_back(queue->longest);
        queue->longest = queue->started = queue->finished = {0, 0};
    }

    // Typing a name letter by letter, then clearing the field.
    const std::string typed = "vendor12.App1";
    std::vector<Timing> keystrokes;
    for (int round = 0; round < rounds; ++round) {
        std::string text;
        for (char c : typed) {
            text += c;
            keystrokes.push_back(timed([&] { model.filter(QString::fromStdString(text)); }));
        }
        keystrokes.push_back(timed([&] { model.filter(""); }));
    }
    std::vector<Timing> sorts;
    for (int round = 0; round < rounds; ++round)
        for (auto by : {relikto::SortBy::name, relikto::SortBy::size}) {
            sorts.push_back(timed([&] { model.sortResults(by); }));
        }

    std::printf("rows: %zu (rounds: %d)\n", model.allResults().size(), rounds);
    // The first search also takes fresh memory from the system, as a window's first does.
    std::printf("rows built, each search (cpu ms):");
    for (const auto& t : builds) std::printf(" %.1f", t.cpu);
    std::printf("\n");
    report("rows built after a search:", builds, "(budget 50 ms)");
    if (!starts.empty()) report("last rows let go at a start:", starts, "(budget 50 ms)");
    report("longest block of a search:", longest, "(budget 50 ms)");
    report("one filter keystroke:", keystrokes, "(budget 16 ms)");
    report("one sort:", sorts, "");
    return 0;
}
