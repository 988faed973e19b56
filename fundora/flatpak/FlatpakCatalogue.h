#pragma once
// The Flatpak applications installed on this computer, read from the installations'
// folders; no program is run and nothing is written.
//
// Installations: the system one (FlatpakPlaces::systemDir), the user's (userDir, else
// <home>/.local/share/flatpak) and every extra one named in
// <configDir>/installations.d/*.conf ([Installation "NAME"] groups, their "Path="), in
// that order, files by name. An application is installed when `app/<id>/` of an
// installation has a deployed branch: `app/<id>/current`, or
// `app/<id>/<arch>/<branch>/active`, leading to a folder.
//
// Containment: an installation's own path is this computer's configuration and is
// opened as it stands; inside it nothing leads elsewhere. `app` and `app/<id>` must be
// real folders (a link there is not followed), and `current` and `active`, links in a
// real installation, are resolved with the application's own folder acting as "/": an
// absolute target or one climbing out never reaches another folder.
//
// Failing closed: what cannot be read may hold installed applications, so it is never
// taken for "nothing installed". read() names each installation that could not be
// read, with the reason: an extra installation whose folder is missing (a disk not
// connected), an installation folder, its `app` or anything below it that is there but
// cannot be opened or listed (EACCES, `app` a link or a file), an installations.d that
// cannot be listed, and a configuration file there that cannot be read (missing
// target, not a regular file, larger than kMaxConfigBytes). A system or user
// installation that does not exist, or one without `app`, simply has nothing installed.
//
// Thread-safe: reads the process context and the file system only.
#include <cstddef>
#include <string>
#include <vector>

namespace fundora::flatpak {

struct FlatpakInstallation {
    enum class Kind { system, user, extra };
    Kind kind = Kind::system;
    std::string name;  // "default", "user", or the name given in installations.d
    std::string path;  // host path
};

struct InstalledFlatpak {
    std::string id;
    std::string installation;  // FlatpakInstallation::name
};

// An installation, or a configuration file naming installations, that could not be read.
struct UnreadableInstallation {
    std::string name;    // the installation's name, or the configuration file's
    std::string path;    // host path
    std::string reason;  // "not found (...)", "app: Permission denied", ...
};

struct CatalogueReading {
    std::vector<InstalledFlatpak> apps;
    // Non-empty: some applications may be installed without being in `apps`.
    std::vector<UnreadableInstallation> unreadable;
};

struct FlatpakCatalogue {
    static constexpr std::size_t kMaxConfigBytes = 64 * 1024;

    // Every deployed application of every installation (an id deployed in several
    // installations appears once for each), and what could not be read.
    static CatalogueReading read();
    // The installations of the process context, as described above; configuration
    // that could not be read is appended to `unreadable` when given.
    static std::vector<FlatpakInstallation> installations(std::vector<UnreadableInstallation>* unreadable = nullptr);
    // read().apps.
    static std::vector<InstalledFlatpak> installedApps();
    // The deployed application ids of one installation folder, in listing order; why
    // it could not be read (all or in part) in `whyUnreadable` when given ("" when read).
    static std::vector<std::string> deployedApps(const std::string& installationPath,
                                                 std::string* whyUnreadable = nullptr);
    // The extra installations one installations.d file names (Path is required and
    // must be absolute; other groups and keys are ignored).
    static std::vector<FlatpakInstallation> parseInstallationConfig(const std::string& text);
};

}  // namespace fundora::flatpak
