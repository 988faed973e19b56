#pragma once
// The well-known folders the scanning categories look into, each resolved to a host
// path below the volume root of the process context.
//
// The user's home: when the process home is an application container
// (.../Library/Containers/<id>/Data) it is the folder above Library; otherwise the
// process home itself; "/Users/<login>" only when the process home is empty or "/".
// Thread-safe: reads the process context and the file system only.
#include <array>
#include <string>

#include "fundora/Url.h"

namespace fundora {

struct Directory {
    enum Case {
        applications, user, library, preferences, caches, applicationSupport, containers,
        savedState, trash, appleMusicCache, safariCache, spotifyCache, mailAttachments,
        userLaunchAgents, userLaunchDaemons, xcode, volumes, documents, downloads,
        appDocuments, safari, appleMapsCache, userApplications,
    };
    static constexpr std::array<Case, 23> allCases = {
        applications, user, library, preferences, caches, applicationSupport, containers,
        savedState, trash, appleMusicCache, safariCache, spotifyCache, mailAttachments,
        userLaunchAgents, userLaunchDaemons, xcode, volumes, documents, downloads,
        appDocuments, safari, appleMapsCache, userApplications,
    };

    static Url url(Case c);
    static std::string path(Case c) { return url(c).path; }
    static std::string name(Case c) { return url(c).lastPathComponent(); }

    // The user's home as a path on the volume ("/Users/ann"), by the rule above.
    static std::string homeOnVolume();
};

}  // namespace fundora
