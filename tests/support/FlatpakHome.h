#pragma once
// Builds a Linux home with Flatpak installations and snaps in a temporary folder, for
// tests of "this computer": the home's ~/.var/app and ~/snap, a system, a user and any
// number of extra installations (named in an installations.d of the fixture's own
// configuration folder), a runtime folder with running instances, and a system root
// (systemRoot(), made only by the snap builders: without them snapd is not installed)
// holding snapd's folders. The object owns the folder.
//
// install() makes it the process context (source thisComputer, volume root "/", the
// home, Flatpak places, system root and an absent sandbox marker of the fixture) for as
// long as the returned guard lives.
#include <cstdint>
#include <memory>
#include <string>

#include "support/MacVolume.h"

namespace testsupport {

class FlatpakHome {
public:
    // A home in a fresh temporary folder, deleted with the object.
    FlatpakHome();
    // A home written into an existing folder, which is kept.
    explicit FlatpakHome(std::string rootFolder);

    // How an application is deployed in an installation.
    enum class Deployment {
        current,        // app/<id>/current -> x86_64/stable, and the branch's active
        activeOnly,     // app/<id>/x86_64/stable/active -> <commit>, no current
        currentOnly,    // app/<id>/current -> x86_64/stable/<commit>, no active
        none,           // app/<id>/x86_64/stable without active: removed, folder left
    };

    const std::string& root() const { return root_; }
    std::string home() const { return root() + "/home/tester"; }
    std::string systemDir() const { return root() + "/system"; }
    std::string userDir() const { return home() + "/.local/share/flatpak"; }
    std::string configDir() const { return root() + "/etc-flatpak"; }
    std::string runtimeDir() const { return root() + "/run"; }
    std::string systemRoot() const { return root() + "/system-root"; }
    // The file whose presence says Relikto runs inside a Flatpak sandbox (absent).
    std::string flatpakInfo() const { return root() + "/flatpak-info"; }
    // ~/.var/app/<id>
    std::string appData(const std::string& id) const { return home() + "/.var/app/" + id; }

    fundora::platform::ProcessContext context() const;
    ContextGuard install() const { return ContextGuard(context()); }

    // Builders; each returns the host path written.
    // An application in an installation folder (systemDir(), userDir(), or an extra one).
    std::string app(const std::string& installation, const std::string& id,
                    Deployment deployment = Deployment::current) const;
    // An extra installation at `path`, named in installations.d/<file>.conf.
    std::string extraInstallation(const std::string& name, const std::string& path) const;
    // An application's data folder in ~/.var/app with a file of `payloadBytes`.
    std::string data(const std::string& id, std::uint64_t payloadBytes = 100) const;
    // An application's data folder in ~/.var/app shaped as a real one, for benchmarks:
    // cache/ (a shader cache of 128 hashed folders, an HTTP cache folder of 1,200 files,
    // code caches, thumbnails), config/ (settings, extensions five levels down), data/
    // (a leveldb, 250 logs, attachments in 16 folders), files of 1 byte to 8 KiB. 5,000
    // files on average over any five consecutive `variant`s (4,680 to 5,320 each).
    // Returns the number of files written.
    std::uint64_t dataTree(const std::string& id, unsigned variant = 0) const;
    // Snaps below systemRoot(). A snap mounted at <root>/snap/<instance>/<revision> (at
    // <root>/var/lib/snapd/snap/... with `underSnapd`), with a `current` link unless
    // `disabled` (snapd removes it while a snap is disabled).
    std::string snapMounted(const std::string& instance, bool disabled = false, bool underSnapd = false) const;
    // A snap present only as <root>/var/lib/snapd/snaps/<instance>_<revision>.snap.
    std::string snapFile(const std::string& instance, const std::string& revision = "42") const;
    // snapd's state folder <root>/var/lib/snapd with nothing installed.
    std::string snapd() const;
    // A snap's data folder ~/snap/<instance> (a revision folder and common) with a file
    // of `payloadBytes`.
    std::string snapData(const std::string& instance, std::uint64_t payloadBytes = 100) const;

    // A running instance of `id` in the runtime folder (its pid is this process).
    std::string instance(const std::string& instanceId, const std::string& id) const;

private:
    void makeLayout() const;
    std::unique_ptr<TempDir> dir_;
    std::string root_;
};

}  // namespace testsupport
