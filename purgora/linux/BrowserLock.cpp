/*
 * Decides whether a browser profile is in use from its lock link: "lock" for Firefox,
 * "SingletonLock" otherwise. The link target ends in a process id after ":+" or "-", which is
 * parsed and probed with kill(pid, 0). A lock whose target cannot be read or parsed counts as
 * held.
 */
#include "purgora/linux/BrowserLock.h"

#include <signal.h>

#include <cerrno>

#include "purgora/linux/HomeListing.h"

namespace purgora::desktop {

std::optional<pid_t> lockPid(BrowserFamily family, std::string_view target) {
    // rfind takes the last separator: Firefox "host:+1234" and Chromium "host-1234" both give
    // "1234".
    const std::string_view separator = family == BrowserFamily::firefox ? ":+" : "-";
    const auto at = target.rfind(separator);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view digits = target.substr(at + separator.size());
    // At most seven digits, and the value must then lie in 1 through 4194304 (1 << 22).
    if (digits.empty() || digits.size() > 7) return std::nullopt;
    long pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        pid = pid * 10 + (c - '0');
    }
    if (pid < 1 || pid > (1L << 22)) return std::nullopt;
    return static_cast<pid_t>(pid);
}

// Signal 0 sends nothing. EPERM means the process exists under another user, so it is counted
// alive.
bool processAlive(pid_t pid) { return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM); }

BrowserLockState browserLock(BrowserFamily family, const fundora::Url& folder) {
    const fundora::Url lock = folder.appending(family == BrowserFamily::firefox ? "lock" : "SingletonLock");
    const auto kind = entryKind(lock);
    if (!kind) {
        // Nothing there runs nothing; a lock we cannot look at may be held.
        bool missing = false;
        // Only the missing flag is used: an absent lock means not running, and any other failure
        // to look counts as held.
        readHomeLink(lock, &missing);
        return {!missing, std::nullopt};
    }
    // Firefox keeps a plain `.parentlock` file too; only the link says who holds it.
    if (*kind != EntryKind::link) return {false, std::nullopt};
    const auto target = readHomeLink(lock);
    if (!target) return {true, std::nullopt};
    const auto pid = lockPid(family, *target);
    if (!pid) return {true, std::nullopt};
    // A target naming a dead process is a stale lock and does not block.
    if (!processAlive(*pid)) return {false, std::nullopt};
    return {true, pid};
}

}  // namespace purgora::desktop
