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
// Thread-safe: reads the process context and the file system only. Failures (missing
// installation, unreadable folder) make an installation contribute nothing.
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

struct FlatpakCatalogue {
    // The installations of the process context, as described above.
    static std::vector<FlatpakInstallation> installations();
    // Every deployed application of every installation; an id deployed in several
    // installations appears once for each.
    static std::vector<InstalledFlatpak> installedApps();
    // The deployed application ids of one installation folder, in listing order.
    static std::vector<std::string> deployedApps(const std::string& installationPath);
    // The extra installations one installations.d file names (Path is required and
    // must be absolute; other groups and keys are ignored).
    static std::vector<FlatpakInstallation> parseInstallationConfig(const std::string& text);
};

}  // namespace fundora::flatpak
