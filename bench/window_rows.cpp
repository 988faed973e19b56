// The application's window on a volume with many leftovers: how long from the start of
// the process until the results are on screen, and how much of that is not the search.
// It makes the very window `relikto` shows (ReliktoApp: the three places, their
// searches, the QML module) on a volume made beforehand, and times:
//   - the window's first frame,
//   - the leftovers search's end (when the engine's worker handed its result over),
//   - the rows built (the GUI thread's handler of that result: wall and CPU time),
//   - the first frame after them (the results on screen),
// then quits and prints those figures and its peak resident memory. Run it under
// /usr/bin/time -v for the same peak as the system counts it.
//
//   XDG_CONFIG_HOME=DIR build/default/bench/bench_window --root VOLUME --home /Users/NAME --store-grants
//   QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME=DIR build/default/bench/bench_window --root VOLUME --home /Users/NAME
//
// (the first stores the folder grants a person's first run would leave, so that the
// second finds its results without a card before them).
//
// bench/window_rows.sh makes the volume and runs it (offscreen and under Xvfb).
#include <sys/resource.h>

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>

#include "app/GraphicsBackend.h"
#include "app/ReliktoApp.h"
#include "app/VolumeOptions.h"
#include "app/models/MainModel.h"
#include "app/models/leftovers/LeftoversModel.h"
#include "app/models/QtMainQueue.h"
#include "fundora/Directory.h"
#include "fundora/grants/SecureFolders.h"
#include "fundora/platform/MainQueue.h"
#include "fundora/platform/ProcessContext.h"

Q_IMPORT_QML_PLUGIN(ReliktoPlugin)

namespace {

// Seconds since boot on the clock the kernel dates processes by.
double bootSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_BOOTTIME, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// When this process started, in the same seconds (10 ms steps).
double processStart() {
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command's closing parenthesis; starttime is the 22nd field.
    std::size_t at = text.rfind(')');
    if (at == std::string::npos) return bootSeconds();
    int field = 2;
    unsigned long long ticks = 0;
    for (std::size_t i = at + 1; i < text.size(); ++i) {
        if (text[i] == ' ') {
            ++field;
            if (field == 22) {
                ticks = std::strtoull(text.c_str() + i + 1, nullptr, 10);
                break;
            }
        }
    }
    return static_cast<double>(ticks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// Resident memory now, in MB.
double residentMb() {
    std::ifstream statm("/proc/self/statm");
    unsigned long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double threadCpuSeconds() {
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// The Qt main queue, timing the block it runs when asked to mark it: when it was posted
// (on the worker), when it began and ended, and its CPU time. The handler of the
// leftovers search's result marks the block it runs in.
class TimingQueue final : public fundora::platform::IMainQueue {
public:
    struct Block {
        double posted = 0, began = 0, ended = 0, cpu = 0;
        double residentBefore = 0, residentAfter = 0;  // MB
    };
    void post(std::function<void()> block) override {
        const double posted = bootSeconds();
        inner_->post([this, posted, block = std::move(block)] {
            const double resident = residentMb();
            const Block running{posted, bootSeconds(), 0, threadCpuSeconds(), resident, 0};
            markThis_ = false;
            block();
            if (!markThis_) return;
            marked = running;
            marked.ended = bootSeconds();
            marked.cpu = threadCpuSeconds() - running.cpu;
            marked.residentAfter = residentMb();
        });
    }
    // Called from within a block: that block is the one timed.
    void mark() { markThis_ = true; }
    Block marked;  // GUI thread only

private:
    std::shared_ptr<relikto::QtMainQueue> inner_ = std::make_shared<relikto::QtMainQueue>();
    bool markThis_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    const double start = processStart();
    QGuiApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Relikto"));
    QCoreApplication::setOrganizationDomain(QStringLiteral("relikto.com"));
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("root"), QStringLiteral("The Mac volume"), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("home"), QStringLiteral("The home on it"), QStringLiteral("DIR")});
    parser.addOption({QStringLiteral("store-grants"),
                      QStringLiteral("Only store the folder grants a first run leaves, then end")});
    parser.process(application);
    relikto::chooseGraphicsBackend();  // as relikto does
    auto volume = relikto::volumeContext(QFile::encodeName(parser.value(QStringLiteral("root"))).toStdString(),
                                         QFile::encodeName(parser.value(QStringLiteral("home"))).toStdString());
    if (!volume.context) {
        std::fprintf(stderr, "bench_window: %s\n", volume.error.empty() ? "several homes" : volume.error.c_str());
        return 2;
    }
    volume.context->bundleIdentifier = relikto::ReliktoApp::kBundleIdentifier;
    fundora::platform::install(*volume.context);
    if (parser.isSet(QStringLiteral("store-grants"))) {
        // As a person's first run leaves them: the home, Library and Applications granted.
        using fundora::Directory;
        for (auto folder : {Directory::user, Directory::library, Directory::applications})
            if (!fundora::SecureFolders::store(Directory::url(folder), Directory::url(folder).lastPathComponent()))
                return 1;
        return 0;
    }

    auto app = std::make_unique<relikto::ReliktoApp>();
    // Installed after the application's own queue: the search's blocks come through it.
    auto queue = std::make_shared<TimingQueue>();
    fundora::platform::installMainQueue(queue);
    relikto::MainModel& model = app->mainModel();
    relikto::LeftoversModel& leftovers = model.leftovers();
    if (!app->load()) return 1;
    QQuickWindow* window = app->window();

    // Frames are swapped on the render thread.
    std::atomic<double> firstFrame{0}, resultsFrame{0};
    std::atomic<bool> rowsBuilt{false};
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            const double now = bootSeconds();
            if (firstFrame.load() == 0) firstFrame = now;
            if (rowsBuilt.load() && resultsFrame.load() == 0) {
                resultsFrame = now;
                QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
            }
        },
        Qt::DirectConnection);
    double builtAt = 0;
    QObject::connect(&leftovers, &relikto::LeftoversModel::searchFinished, &leftovers, [&] {
        builtAt = bootSeconds();
        queue->mark();
        rowsBuilt = true;
        window->update();  // a frame even if nothing on screen changed
    });
    QTimer::singleShot(std::getenv("BENCH_WINDOW_TIMEOUT_MS") ? std::atoi(std::getenv("BENCH_WINDOW_TIMEOUT_MS")) : 600000, [&] {
        std::fprintf(stderr, "bench_window: after 10 minutes: authenticated %d, searching %d, rows %zu, frames %s\n",
                     model.isAuthenticated(), leftovers.isSearching(), leftovers.allResults().size(),
                     firstFrame.load() > 0 ? "drawn" : "none");
        QCoreApplication::exit(3);
    });
    const int status = QGuiApplication::exec();
    if (status != 0) {
        std::fprintf(stderr, "bench_window: no results within 10 minutes\n");
        return status;
    }
    const auto& finish = queue->marked;
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("rows: %zu visible: %d\n", leftovers.allResults().size(), leftovers.results()->count());
    std::printf("window's first frame:            %7.3f s after the process started\n", firstFrame.load() - start);
    std::printf("search handed its result over:   %7.3f s\n", finish.posted - start);
    std::printf("rows built:                      %7.3f s (handler %.1f ms wall, %.1f ms CPU; waited %.1f ms to run)\n",
                builtAt - start, (finish.ended - finish.began) * 1e3, finish.cpu * 1e3,
                (finish.began - finish.posted) * 1e3);
    std::printf("results on screen:               %7.3f s\n", resultsFrame.load() - start);
    std::printf("results on screen after search:  %7.3f s\n", resultsFrame.load() - finish.posted);
    std::printf("resident memory:                 %7.1f MB at the search's end, %.1f MB with the rows built, %.1f MB "
                "with them on screen; peak %.1f MB\n",
                finish.residentBefore, finish.residentAfter, residentMb(), static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
