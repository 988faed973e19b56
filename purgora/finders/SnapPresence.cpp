// The snap question of a search on this computer, kept apart so that it can be pointed
// at another source of installed snaps without touching the finders that ask it.
#include <sys/stat.h>

#include <memory>

#include "fundora/platform/ProcessContext.h"
#include "fundora/snap/SnapCatalogue.h"
#include "purgora/finders/OwnerPresence.h"

namespace purgora {

namespace {

// Inside a sandbox (the process context's marks, or the real /.flatpak-info) the
// host's snaps are out of sight: nothing can be told about them.
bool insideSandbox() {
    const auto context = fundora::platform::current();
    struct stat st {};
    if (context && !context->sandbox.flatpakInfo.empty() && ::lstat(context->sandbox.flatpakInfo.c_str(), &st) == 0)
        return true;
    if (context && context->sandbox.snapVariable) return true;
    return hostOutOfSight();
}

}  // namespace

PresenceQuestion defaultSnapPresence() {
    if (insideSandbox()) return [](const std::string&) { return Presence::unknown; };
    // One reading of the catalogue the Snap finder reads, below the context's system
    // root: a folder that could not be read makes every answer unknown.
    auto reading = std::make_shared<const fundora::snap::SnapReading>(fundora::snap::SnapCatalogue::read());
    return [reading](const std::string& name) {
        if (!isSnapName(name) || !reading->unreadable.empty()) return Presence::unknown;
        return reading->installed.count(name) ? Presence::installed : Presence::notInstalled;
    };
}

}  // namespace purgora
