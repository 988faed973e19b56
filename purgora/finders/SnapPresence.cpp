// The snap question of a search on this computer, kept apart so that it can be pointed
// at another source of installed snaps without touching the finders that ask it.
#include "purgora/finders/OwnerPresence.h"

namespace purgora {

PresenceQuestion defaultSnapPresence() {
    // In a sandbox the host's snaps are out of sight: nothing can be told about them.
    if (hostOutOfSight()) return [](const std::string&) { return Presence::unknown; };
    return snapPresenceBelow("/");
}

}  // namespace purgora
