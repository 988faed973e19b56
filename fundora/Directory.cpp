/*
 * Resolves each Directory::Case to a Url on the host. A path written as on the volume goes through
 * platform::current()->hostPath, and the names below it are joined by Path::append, which falls
 * back to case-insensitive names. Most folders hang off the home that homeOnVolume derives from
 * the process context's home and login name. Some cases are built from other cases by recursion,
 * as the cache folders are from url(caches).
 */
#include "fundora/Directory.h"

#include <vector>

#include "fundora/Path.h"
#include "fundora/platform/ProcessContext.h"

namespace fundora {
namespace {

// Splits on '/' and drops empty pieces, so "/Users//ann/" gives {"Users", "ann"} and "/" or ""
// gives none; the loop runs up to size() so a last piece without a closing slash is still taken.
std::vector<std::string> pieces(const std::string& path) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t slash = path.find('/', start);
        if (slash == std::string::npos) slash = path.size();
        if (slash > start) out.push_back(path.substr(start, slash - start));
        start = slash + 1;
    }
    return out;
}

Url onVolume(const std::string& volumePath) {
    return Url(platform::current()->hostPath(volumePath), true);
}

Url home() { return onVolume(Directory::homeOnVolume()); }

Url under(const Url& base, std::vector<std::string> components) {
    return Path::append(components, base);
}

}  // namespace

std::string Directory::homeOnVolume() {
    auto context = platform::current();
    // A home given with ".." is taken by name and never climbs above the volume root.
    const std::string processHome = context->processHome.empty() ? "" : platform::normalizedVolumePath(context->processHome);
    std::vector<std::string> parts = pieces(processHome);
    // No pieces means the process home was empty or "/"; the login name then names the folder
    // under /Users.
    if (parts.empty()) return "/Users/" + context->loginName;
    // An application container's Data folder: the home is the folder holding Library.
    const std::size_t n = parts.size();
    // Example: "/Users/ann/Library/Containers/com.x/Data" has six pieces; pieces 5, 3 and 2 are
    // Data, Containers and Library, and the loop below keeps pieces 0 and 1, giving "/Users/ann".
    // With Library at the root nothing is kept and "/" is returned.
    if (n >= 4 && parts[n - 1] == "Data" && parts[n - 3] == "Containers" && parts[n - 4] == "Library") {
        std::string realHome;
        for (std::size_t i = 0; i + 4 < n; ++i) realHome += "/" + parts[i];
        return realHome.empty() ? "/" : realHome;
    }
    std::string joined;
    // Rejoined from the pieces, so doubled or trailing slashes are gone.
    for (const auto& p : parts) joined += "/" + p;
    return joined;
}

Url Directory::url(Case c) {
    switch (c) {
        case applications: return onVolume("/Applications");
        case user: return home();
        case library: return under(home(), {"Library"});
        case preferences: return under(home(), {"Library", "Preferences"});
        case caches: return under(home(), {"Library", "Caches"});
        case applicationSupport: return under(home(), {"Library", "Application Support"});
        case containers: return under(home(), {"Library", "Containers"});
        case savedState: return under(home(), {"Library", "Saved Application State"});
        // The user's Trash is in the home itself (there is no Library/.Trash on a Mac).
        case trash: return under(home(), {".Trash"});
        case appleMusicCache: return under(url(caches), {"com.apple.Music"});
        case safariCache: return under(url(caches), {"com.apple.safari"});
        case spotifyCache: return under(url(caches), {"com.spotify.client"});
        case mailAttachments:
            return under(url(library), {"Containers", "com.apple.mail", "Data", "Library", "Mail Downloads"});
        case userLaunchAgents: return under(home(), {"Library", "LaunchAgents"});
        case userLaunchDaemons: return under(home(), {"Library", "LaunchDaemons"});
        case xcode: return under(home(), {"Library", "Developer", "Xcode"});
        case volumes: return onVolume("/Volumes");
        case documents:
            // Unlike the other home folders, built from /Users and the login name, not from
            // homeOnVolume.
            return under(onVolume("/Users"), {platform::current()->loginName, "Documents"});
        case downloads:
            return under(onVolume("/Users"), {platform::current()->loginName, "Downloads"});
        case appDocuments: {
            // The documents folder of the process's own domain: inside its container when sandboxed.
            std::string processHome = platform::current()->processHome;
            return under(onVolume(processHome.empty() ? "/" : processHome), {"Documents"});
        }
        case safari: return under(url(library), {"Safari"});
        case appleMapsCache: return under(url(containers), {"com.apple.Maps"});
        case userApplications: return under(home(), {"Applications"});
    }
    // Reached only for a value outside the enumeration.
    return home();
}

}  // namespace fundora
