#pragma once
// Whether a browser runs with a profile, from the lock link it keeps while it runs:
// Firefox's `lock` in the profile folder points to "<host>:+<pid>", Chromium's
// `SingletonLock` in its profile root to "<host>-<pid>". A lock whose process no longer
// exists is stale (the browser crashed) and does not count. The link is read beneath
// the home without following anything; the host part is not compared (Firefox writes
// an address, not a name), only whether the pid is alive here.
//
// When the lock cannot be judged (a link whose target names no pid, a profile folder
// behind a link, an unreadable folder) the browser counts as running: nothing of a
// profile that may be in use is offered. Stateless; callable from any thread.
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "fundora/Url.h"
#include "purgora/linux/BrowserPlaces.h"

namespace purgora::desktop {

struct BrowserLockState {
    bool running = false;
    std::optional<pid_t> pid;  // the live process, when one is named
};

// The lock of `folder`: the profile folder for Firefox, the profile root for Chromium.
BrowserLockState browserLock(BrowserFamily family, const fundora::Url& folder);

// The pid a lock link's target names; none when it names none (pids 1 to 2^22).
std::optional<pid_t> lockPid(BrowserFamily family, std::string_view target);

// Whether a process with this pid exists (one we may not signal counts).
bool processAlive(pid_t pid);

}  // namespace purgora::desktop
