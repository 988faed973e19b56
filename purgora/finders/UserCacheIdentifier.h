#pragma once
// Cache folders in ~/Library/Caches that dedicated categories handle, so that the
// general user-cache category leaves them alone. The raw values are folder names,
// spelled exactly as on a Mac (mixed case included).
#include <array>
#include <optional>
#include <string_view>

namespace purgora {

enum class UserCacheIdentifier { appleMusic, appleMaps, safari, spotify, spotifyInstaller, appleTv, thunderbird, messenger };

inline constexpr std::array<UserCacheIdentifier, 8> allUserCacheIdentifiers = {
    UserCacheIdentifier::appleMusic, UserCacheIdentifier::appleMaps,        UserCacheIdentifier::safari,
    UserCacheIdentifier::spotify,    UserCacheIdentifier::spotifyInstaller, UserCacheIdentifier::appleTv,
    UserCacheIdentifier::thunderbird, UserCacheIdentifier::messenger,
};

std::string_view rawValue(UserCacheIdentifier identifier);
// The case whose raw value is exactly `raw`; none otherwise.
std::optional<UserCacheIdentifier> userCacheIdentifier(std::string_view raw);

}  // namespace purgora
