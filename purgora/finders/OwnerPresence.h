#pragma once
// Whether what a desktop entry starts is still installed: a Flatpak application by
// id, a snap by name, a program by its absolute path. Each answer is installed, not
// installed, or unknown; only "not installed" may ever lead to an offer, so whatever
// cannot be read or does not look like a valid name is unknown.
//
// The programs named by launchers and AppImage integrations often live outside the
// home (/opt, /usr, a removable drive): for them only lstat/stat is used, never a
// read, never a change.
//
// Thread rules: a PresenceQuestion is made at the start of a search and asked on that
// search's thread only. The functions here share no state.
#include <functional>
#include <string>

namespace purgora {

enum class Presence { installed, notInstalled, unknown };
using PresenceQuestion = std::function<Presence(const std::string& name)>;

// Answers for Flatpak application ids from one reading of the Flatpak catalogue
// (fundora/flatpak/FlatpakCatalogue.h): unknown for every id when an installation could
// not be read, and for a string that is not a valid application id.
PresenceQuestion flatpakPresence();

// Answers for snap names (a snap, or a parallel install "<name>_<key>") from the snapd
// folders below `systemRoot`: installed when <root>/var/lib/snapd/snaps holds a
// "<name>_*.snap", or <root>/snap/<name> or <root>/var/lib/snapd/snap/<name> holds
// any entry (a disabled or refreshing snap has no "current", and its data is live);
// not installed when neither <root>/snap nor <root>/var/lib/snapd exists (snapd was
// purged) or when none of those hold it; unknown when any of them cannot be read or
// the name is not a snap name.
PresenceQuestion snapPresenceBelow(const std::string& systemRoot);
// The snap question a search uses unless told otherwise (see SnapPresence.cpp): unknown
// for every name inside a sandbox (the process context's marks, or hostOutOfSight),
// else the answers of one reading of fundora::snap::SnapCatalogue below the context's
// system root — the reading the Snap finder makes — unknown for all when a snapd folder
// could not be read.
PresenceQuestion defaultSnapPresence();

// Whether `id` is a Flatpak application id: at least three dot-separated elements of
// [A-Za-z0-9_-], at most 255 bytes.
bool isFlatpakAppId(const std::string& id);
// Whether `name` is a snap name ([a-z0-9-], 1 to 40, not starting or ending with "-"),
// optionally followed by "_<key>" (1 to 10 of [a-z0-9]).
bool isSnapName(const std::string& name);

// What stands at an absolute program path, looked at with lstat only (a dangling
// link is something). `folderMissing`: neither the program nor its folder is there (a
// removable drive or network folder not connected now). A path that is not spelled
// canonically (relative, or with an empty, "." or ".." component) is unknown.
// Inside a sandbox (see hostOutOfSight) every answer is unknown: the host's programs are
// out of sight there, and one missing from the sandbox's /usr proves nothing.
enum class PathPresence { present, gone, folderMissing, unknown };
PathPresence pathPresence(const std::string& absolutePath);

// Whether this process runs in a Flatpak sandbox, whose files are not the host's:
// `marker` (/.flatpak-info) is there, or cannot be looked at.
bool hostOutOfSight(const std::string& marker = "/.flatpak-info");

}  // namespace purgora
