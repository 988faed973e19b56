/*
 * Compares the root's identity now with the identity the installed context took; when no current
 * identity can be read, the volume counts as gone.
 */
#include "fundora/volumes/VolumeIdentity.h"

#include "fundora/platform/ProcessContext.h"

namespace fundora::volumes {

std::optional<std::string> volumeGone() {
    const auto context = platform::current();
    if (!context->rootIdentity) return std::nullopt;
    const auto now = platform::rootIdentity(context->volumeRoot);
    if (now && *now == *context->rootIdentity) return std::nullopt;
    return "the volume is no longer mounted at " + context->volumeRoot;
}

}  // namespace fundora::volumes
