#pragma once
// The facts about the running process that the platform would normally supply:
// where the Mac volume is mounted, the process home, the login name, the sandbox
// marker, the running application's bundle identifier and the macOS version.
//
// Every absolute macOS path ("/Applications", "/Users/ann", "/System/...") is a path
// on the volume; `hostPath()` turns it into a path on this machine by prefixing the
// volume root. Paths handed around in the libraries (Url) are host paths.
//
// Thread rules: `current()` may be called from any thread; `install()` swaps the whole
// context atomically (tests and the tools' start-up call it before any work starts).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace fundora::platform {

struct MacVersion {
    int major = 14;
    int minor = 0;
    int patch = 0;
    friend auto operator<=>(const MacVersion&, const MacVersion&) = default;
};

// Which kind of place is being cleaned: a Mac volume (a root, a home on it, folder
// grants, the Mac catalogue) or this computer (a Linux home, no grants, the Flatpak and
// Snap catalogues, leftovers in ~/.var/app and ~/snap). The rest of the system asks the context.
enum class Source { macVolume, thisComputer };

// Where this computer's Flatpak installations and running instances are to be found.
struct FlatpakPlaces {
    std::string systemDir = "/var/lib/flatpak";   // "FLATPAK_SYSTEM_DIR", else below the system root
    std::optional<std::string> userDir;           // "FLATPAK_USER_DIR"; else <home>/.local/share/flatpak
    std::string configDir = "/etc/flatpak";       // "FLATPAK_CONFIG_DIR": holds installations.d
    std::string runtimeDir;                       // "XDG_RUNTIME_DIR", else /run/user/<uid>; "" = none
};

// The marks of a sandbox Relikto itself may run in (Flatpak, Snap): inside one the
// host's system folders are not what it sees.
struct SandboxMarks {
    std::string flatpakInfo = "/.flatpak-info";  // present inside a Flatpak sandbox (tests name another file)
    bool snapVariable = false;                   // "SNAP" is set: running as a snap
};

// What a folder is: device, inode and mount id (statx; 0 where the kernel does not
// tell). A volume root unmounted, remounted or replaced has another identity.
struct RootIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t mountId = 0;
    friend bool operator==(const RootIdentity&, const RootIdentity&) = default;
};
// The identity of a folder (links followed); nullopt when it cannot be looked at.
std::optional<RootIdentity> rootIdentity(const std::string& folder);

struct ProcessContext {
    Source source = Source::macVolume;
    std::string volumeRoot = "/";            // host folder holding the Mac volume
    std::string processHome;                 // process home as a volume path ("" = unknown)
    std::string loginName;                   // short user name
    std::optional<std::string> sandboxContainerId;  // value of "APP_SANDBOX_CONTAINER_ID"
    std::optional<std::string> passwdHome;   // home from the password database (volume path)
    std::optional<std::string> bundleIdentifier;    // of the running application, unset by default
    MacVersion macVersion;
    FlatpakPlaces flatpak;
    // This computer: the folder where /snap, /var/lib/snapd, /var/lib/flatpak and
    // /run/user are looked up ("/"; a copy of a system elsewhere). Nothing at or below a
    // system root other than "/" is ever deleted (fundora/protection/ProtectedItems.h).
    std::string systemRoot = "/";
    SandboxMarks sandbox;
    // The volume root's identity when the context was made (fundora/volumes/VolumeIdentity.h);
    // none for the root "/".
    std::optional<RootIdentity> rootIdentity;

    // A context read from this process: HOME (else the password database), the login
    // name, the sandbox marker, and the macOS version from the volume's
    // System/Library/CoreServices/SystemVersion.plist (14.0 when absent or unreadable);
    // for a root other than "/", the root's identity as it is now.
    static ProcessContext fromEnvironment(const std::string& volumeRoot = "/");
    // This computer: the volume root "/", the source thisComputer, the Flatpak places
    // from the environment. `home` ("" = this process's home) replaces the home; the
    // user installation and the runtime folder then become that home's owner's (the
    // variables name this process's user, not another). `systemRoot` ("" or "/" = this
    // system) is where the system folders are looked up: the Flatpak system
    // installation (unless FLATPAK_SYSTEM_DIR names it) and /run/user/<uid> (then
    // XDG_RUNTIME_DIR, which describes this system, is not used) are taken below it.
    static ProcessContext thisComputer(const std::string& home = "", const std::string& systemRoot = "");

    // Maps a volume path to a host path: "/Applications" -> "<root>/Applications". The
    // volume path is normalised first (see normalizedVolumePath): it never climbs above
    // the root, however many ".." it holds.
    std::string hostPath(const std::string& volumePath) const;
    // A system folder ("/snap", "/var/lib/snapd") below the system root, normalised as
    // hostPath() does: "/snap" -> "<systemRoot>/snap".
    std::string systemPath(const std::string& path) const;
    // The reverse, for what a person reads: "<root>/Users/ann" -> "/Users/ann". A path
    // that is not below the root is returned as it is.
    std::string volumePath(const std::string& hostPath) const;
};

// The context in force. Never null.
std::shared_ptr<const ProcessContext> current();
void install(ProcessContext context);

// A volume path with "." and ".." resolved by name and repeated "/" dropped, never above
// "/": "/Users/u/../../../x" -> "/x", "" -> "/". Relative paths are taken from "/".
std::string normalizedVolumePath(const std::string& volumePath);

// Reads ProductVersion from the volume's SystemVersion.plist; nullopt when missing.
std::optional<MacVersion> readSystemVersion(const std::string& volumeRoot);
std::optional<MacVersion> parseVersion(const std::string& text);

}  // namespace fundora::platform
