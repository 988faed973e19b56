/*
 * Maps each UserCacheIdentifier to the Caches folder name it stands for, and a folder name back to
 * its case.
 */
#include "purgora/finders/UserCacheIdentifier.h"

namespace purgora {

std::string_view rawValue(UserCacheIdentifier identifier) {
    switch (identifier) {
        case UserCacheIdentifier::appleMusic: return "com.apple.Music";
        case UserCacheIdentifier::appleMaps: return "com.apple.Maps";
        case UserCacheIdentifier::safari: return "com.apple.Safari";
        case UserCacheIdentifier::spotify: return "com.spotify.client";
        case UserCacheIdentifier::spotifyInstaller: return "com.spotify.installer";
        case UserCacheIdentifier::appleTv: return "com.apple.TV";
        case UserCacheIdentifier::thunderbird: return "Thunderbird";
        case UserCacheIdentifier::messenger: return "Messenger";
    }
    // Reached only when identifier holds a value outside the listed enumerators.
    return "";
}

// Linear search over the eight cases with exact comparison, so case matters: "com.apple.music"
// gives none.
std::optional<UserCacheIdentifier> userCacheIdentifier(std::string_view raw) {
    for (auto identifier : allUserCacheIdentifiers)
        if (rawValue(identifier) == raw) return identifier;
    return std::nullopt;
}

}  // namespace purgora
