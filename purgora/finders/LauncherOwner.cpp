/*
 * Decides from a desktop entry whether its launcher starts something provably gone. judgeLauncher
 * first rejects hidden, non-application and Exec-less entries. It then parses Exec, steps past an
 * env prefix and hands the program and its remaining arguments to byProgram. byProgram recognises
 * flatpak run, snap launchers and absolute paths, and asks the matching question in
 * LauncherQuestions. A gone verdict is then checked once more against TryExec. Every verdict that
 * is not gone carries a reason in `kept`, built by kept() or asked().
 */
#include "purgora/finders/LauncherOwner.h"

#include <algorithm>
#include <vector>

#include "fundora/desktopentry/ExecLine.h"

namespace purgora {
namespace {

using Owner = LauncherVerdict::Owner;
using Args = std::vector<std::string>;

// Leaves `gone` false. Early refusals take the defaults, so they name no owner and an empty
// subject.
LauncherVerdict kept(std::string why, Owner owner = Owner::none, std::string subject = "") {
    LauncherVerdict v;
    v.owner = owner;
    v.subject = std::move(subject);
    v.kept = std::move(why);
    return v;
}

// The text after the last slash, or the whole string without one: "/usr/bin/flatpak" gives
// "flatpak", "dir/" gives "".
std::string baseName(const std::string& program) {
    const auto slash = program.rfind('/');
    return slash == std::string::npos ? program : program.substr(slash + 1);
}

// "flatpak" itself, or an absolute path to a program of that name.
bool runs(const std::string& program, const std::string& name) {
    // front() is read, so callers pass a non-empty program. A relative path such as "bin/flatpak"
    // never matches; only the bare name or an absolute path does.
    return program == name || (program.front() == '/' && baseName(program) == name);
}

// Accepts shell-style NAME=value with a non-empty name of ASCII letters, digits and "_" not
// starting with a digit: "A_1=x" yes, "1A=x", "=x" and "A-B=x" no.
bool isAssignment(const std::string& arg) {
    const auto equals = arg.find('=');
    if (equals == std::string::npos || equals == 0) return false;
    if (arg[0] >= '0' && arg[0] <= '9') return false;
    return std::all_of(arg.begin(), arg.begin() + static_cast<std::ptrdiff_t>(equals), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// The first argument after `from` that is not an option: options must carry their value
// after "=", or be one of `flags`, which take none. None when another option stands
// first (its value may be the next argument).
std::optional<std::string> firstOperand(const Args& args, std::size_t from, std::initializer_list<const char*> flags) {
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& a = args[i];
        // An empty argument, or one without a leading "-", is the operand; a lone "-" counts as an
        // option.
        if (a.empty() || a.front() != '-') return a;
        // A long option of the form "--name=value" holds its own value, so the next argument is
        // still free to be the operand.
        if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) continue;
        // An unknown option may take the next argument as its value, so the operand cannot be
        // told. With ["run", "--arch", "x86_64", "id"] the result is none.
        if (std::none_of(flags.begin(), flags.end(), [&](const char* f) { return a == f; })) return std::nullopt;
    }
    return std::nullopt;
}

// Only notInstalled makes a gone verdict. Installed and unknown both keep the entry, still naming
// owner and subject.
LauncherVerdict asked(Presence presence, Owner owner, std::string subject) {
    if (presence == Presence::notInstalled) {
        LauncherVerdict v;
        v.owner = owner;
        v.subject = std::move(subject);
        v.gone = true;
        return v;
    }
    return kept(presence == Presence::installed ? "installed" : "cannot tell whether it is installed", owner,
                std::move(subject));
}

// Callers pass only answers other than gone, so the default branch words the unknown case.
std::string pathKept(PathPresence presence) {
    switch (presence) {
        case PathPresence::present: return "the program is there";
        case PathPresence::folderMissing: return "the program's folder is missing too";
        default: return "cannot tell whether the program is there";
    }
}

LauncherVerdict byProgram(const std::string& program, const Args& rest, const LauncherQuestions& ask) {
    if (program.empty()) return kept("no program");
    if (runs(program, "flatpak")) {
        // Any other subcommand, such as "flatpak install x", or a bare "flatpak", keeps the entry.
        if (rest.empty() || rest[0] != "run") return kept("a flatpak command other than run");
        static const auto flags = {"--user", "--system", "--devel", "-d", "--log-session-bus", "--log-system-bus",
                                   "--log-a11y-bus", "--no-a11y-bus", "--a11y-bus", "--no-session-bus",
                                   "--session-bus", "--no-documents-portal", "--file-forwarding", "--die-with-parent",
                                   "--sandbox", "--parent-expose-pids", "--parent-share-pids", "--clear-env", "-v",
                                   "--verbose", "--ostree-verbose"};
        // The search starts at index 1 to pass over "run". ["run", "--user", "--branch=stable",
        // "org.example.App"] yields "org.example.App".
        const auto id = firstOperand(rest, 1, flags);
        if (!id || !isFlatpakAppId(*id)) return kept("no Flatpak application id found");
        // A missing flatpak question counts as unknown, so the entry is kept.
        return asked(ask.flatpak ? ask.flatpak(*id) : Presence::unknown, Owner::flatpak, *id);
    }
    std::optional<std::string> snapApp;
    if (program.rfind("/snap/bin/", 0) == 0) {
        // Ten is the length of "/snap/bin/": "/snap/bin/foo.bar" leaves "foo.bar".
        snapApp = program.substr(10);
        // A deeper path below /snap/bin/ is not a launcher name.
        if (snapApp->find('/') != std::string::npos) return kept("not a snap launcher");
    } else if (runs(program, "snap")) {
        if (rest.empty() || rest[0] != "run") return kept("a snap command other than run");
        snapApp = firstOperand(rest, 1, {"--shell", "--strace", "--gdb", "--gdbserver", "--experimental-gdbserver",
                                         "--trace-exec", "--debug-log"});
        if (!snapApp) return kept("no snap name found");
    }
    if (snapApp) {
        // The snap name is the text before the first dot: "foo.bar" gives "foo", and "foo" stays
        // "foo".
        const std::string name = snapApp->substr(0, snapApp->find('.'));
        if (!isSnapName(name)) return kept("no snap name found");
        return asked(ask.snap ? ask.snap(name) : Presence::unknown, Owner::snap, name);
    }
    // A relative command is resolved through the search path at launch, which is not judged here,
    // so it is kept with the program as subject.
    if (program.front() != '/') return kept("a relative command", Owner::program, program);
    const PathPresence presence = ask.path(program);
    // Only a path answered gone falls through to the gone verdict below.
    if (presence != PathPresence::gone) return kept(pathKept(presence), Owner::program, program);
    LauncherVerdict v;
    v.owner = Owner::program;
    v.subject = program;
    v.gone = true;
    return v;
}

}  // namespace

LauncherVerdict judgeLauncher(const fundora::desktopentry::DesktopEntry& entry, const LauncherQuestions& ask) {
    // Any Hidden value other than exactly "false", including "False", keeps the entry.
    if (const auto hidden = entry.raw("Hidden"); hidden && *hidden != "false")
        return kept("Hidden=" + *hidden + ": it hides a system entry");
    // A missing Type compares unequal too, so it also keeps the entry.
    if (entry.string("Type") != "Application") return kept("not an application");
    const auto exec = entry.string("Exec");
    if (!exec) return kept("no Exec");
    const auto line = fundora::desktopentry::parseExec(*exec);
    if (!line.ok()) return kept("Exec: " + line.error);
    const Args& args = line.arguments;
    std::size_t first = 0;
    // With "env A=1 B=2 /opt/x/run" the loop stops at index 3, and "/opt/x/run" becomes the
    // program.
    if (args[0] == "env" || args[0] == "/usr/bin/env" || args[0] == "/bin/env") {
        first = 1;
        while (first < args.size() && isAssignment(args[first])) ++first;
        if (first == args.size() || args[first].empty() || args[first].front() == '-')
            return kept("an env command whose program cannot be told");
    }
    const std::string& program = args[first];
    // The arguments after the program. byProgram reads flatpak or snap subcommands from its index
    // 0.
    const Args rest(args.begin() + static_cast<std::ptrdiff_t>(first) + 1, args.end());
    LauncherVerdict verdict = byProgram(program, rest, ask);
    // Only a gone verdict has to survive the TryExec check.
    if (!verdict.gone) return verdict;

    // TryExec is what the desktop checks before showing the entry: it must not name
    // another program that is still there.
    const auto tryExec = entry.string("TryExec");
    // Counts as the same launcher when TryExec equals the program, or names flatpak for a Flatpak
    // owner, or snap or a /snap/bin/ launcher for a snap owner. Exec "flatpak run id" with TryExec
    // "/usr/bin/flatpak" is the same launcher.
    const bool sameLauncher =
        tryExec && !tryExec->empty() &&
        (*tryExec == program || (verdict.owner == Owner::flatpak && runs(*tryExec, "flatpak")) ||
         (verdict.owner == Owner::snap && (runs(*tryExec, "snap") || tryExec->rfind("/snap/bin/", 0) == 0)));
    if (tryExec && !sameLauncher) {
        // A relative TryExec cannot be judged, so the entry is kept without owner or subject.
        if (tryExec->empty() || tryExec->front() != '/') return kept("TryExec is a relative command");
        const PathPresence presence = ask.path(*tryExec);
        // A TryExec naming another program that may still be there keeps the entry, so the desktop
        // could still show it.
        if (presence != PathPresence::gone) return kept("TryExec: " + pathKept(presence), verdict.owner, verdict.subject);
    }
    return verdict;
}

}  // namespace purgora
