#pragma once
// For the application models' tests: a Mac volume with remnants, settings in a
// temporary folder, grants stored as an earlier run would have left them, and a wait
// on Qt's event loop that returns as soon as a condition holds (no fixed sleeps).
// Header-only: only the Qt test suites include it.
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include "fundora/Directory.h"
#include "fundora/grants/SecureFolders.h"
#include "support/MacVolume.h"
#include "support/Settings.h"

namespace testsupport {

// Runs Qt's event loop until `done()` holds or `timeoutMs` passes; whether it holds.
// Blocks in the event loop between events: every check follows a delivered event.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 30000) {
    if (done()) return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    while (!done() && deadline.isActive()) loop.processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// Sets the access and modification times of everything in a tree (links themselves)
// to `secondsAgo` before now: folders that changed long ago carry no caution.
inline void backdate(const std::string& hostPath, std::int64_t secondsAgo) {
    const timespec then{static_cast<time_t>(std::time(nullptr) - secondsAgo), 0};
    const timespec times[2] = {then, then};
    std::vector<std::string> paths;
    for (const auto& e : std::filesystem::recursive_directory_iterator(hostPath)) paths.push_back(e.path());
    paths.push_back(hostPath);  // last: touching the entries does not change it again
    for (const auto& p : paths) ::utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// A volume with four remnants (com.gone.Alpha 3000 bytes, com.gone.beta 1000 and
// "com.gone.Gamma Space" 3000 in Containers, com.gone.delta 500 in Caches), all last
// changed a year ago, beside the live container of an installed application.
struct ModelVolume {
    MacVolume volume;
    SettingsGuard settings;
    std::unique_ptr<ContextGuard> context;

    // `macMajor`: the macOS version the process context reports; `fullDiskAccess`: a
    // protected file the probe can open exists.
    explicit ModelVolume(int macMajor = 13, bool fullDiskAccess = false) {
        auto c = volume.context();
        c.macVersion.major = macMajor;
        context = std::make_unique<ContextGuard>(c);
        AppSpec keep;
        keep.bundlePath = "/Applications/Keep.app";
        keep.identifier = "com.keep.app";
        volume.app(keep);
        volume.libraryFolder("Containers/com.keep.app", 100);
        volume.libraryFolder("Containers/com.gone.Alpha", 3000);
        volume.libraryFolder("Containers/com.gone.beta", 1000);
        volume.libraryFolder("Containers/com.gone.Gamma Space", 3000);
        volume.libraryFolder("Caches/com.gone.delta", 500);
        backdate(volume.hostHome("Library"), kYear);
        if (fullDiskAccess) grantFullDiskAccess();
    }
    ~ModelVolume() { forgetAccess(); }
    static constexpr std::int64_t kYear = 365 * 24 * 3600;

    void grantFullDiskAccess() const { volume.file(volume.home() + "/Library/Safari/CloudTabs.db", "x"); }

    // Stores the three grants, then forgets them for this process, as a restart would.
    void storeGrants() const {
        using fundora::Directory;
        for (auto c : {Directory::user, Directory::library, Directory::applications})
            fundora::SecureFolders::store(Directory::url(c), Directory::url(c).lastPathComponent());
        forgetAccess();
        settings.restart();
    }
    static void forgetAccess() {
        for (const auto& url : fundora::SecureFolders::accessedUrls()) fundora::SecureFolders::stopAccessing(url);
    }
    std::string container(const std::string& name) const {
        return volume.hostHome("Library/Containers/" + name);
    }
};

}  // namespace testsupport
