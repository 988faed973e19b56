#pragma once
// Decides whether a launcher (a desktop entry in ~/.local/share/applications or
// ~/.config/autostart) starts something that is provably gone. Exact cases only:
//
// - Exec runs `flatpak run [options] <id>` and no installation has the application <id>;
// - Exec runs a snap launcher (`/snap/bin/<name>[.<app>]`, or `snap run [options]
//   <name>[.<app>]`) and the snap <name> is not installed;
// - Exec runs an absolute path that does not exist while its folder does.
//
// `env NAME=value ... <program>` is looked through to <program>. Never gone: an entry
// with Hidden other than "false" (it hides a system entry of the same name: deleting it
// brings that back), a Type other than Application, no Exec, a relative program, an
// env with options or without a program, an option of flatpak or snap run that would
// need its value in the next argument, an answer of "unknown", a folder that is missing
// too (a drive not connected). A TryExec must name the same program, or also be an
// absolute path that is gone.
//
// Pure: asks only the questions it is given. Callable from any thread.
#include <functional>
#include <string>

#include "fundora/desktopentry/DesktopEntry.h"
#include "purgora/finders/OwnerPresence.h"

namespace purgora {

struct LauncherQuestions {
    PresenceQuestion flatpak;
    PresenceQuestion snap;
    std::function<PathPresence(const std::string&)> path = pathPresence;
};

struct LauncherVerdict {
    enum class Owner { none, flatpak, snap, program };
    Owner owner = Owner::none;
    // The Flatpak id, the snap name or the program path the entry starts.
    std::string subject;
    bool gone = false;
    // Why it is not gone, for notes and tests ("Hidden=true", "a relative command").
    std::string kept;
};

LauncherVerdict judgeLauncher(const fundora::desktopentry::DesktopEntry& entry, const LauncherQuestions& ask);

}  // namespace purgora
