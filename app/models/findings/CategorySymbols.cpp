/*
 * Picks the symbol name for a category from a fixed table of application identifiers, falling back
 * to the caller's general symbol.
 */
#include "app/models/findings/CategorySymbols.h"

#include <string_view>
#include <utility>

namespace relikto {

QString categorySymbol(const std::optional<std::string>& bundleIdentifier, const char* general) {
    static constexpr std::pair<std::string_view, const char*> kByApplication[] = {
        {"com.apple.Maps", "map"},
        {"com.apple.Music", "music.note"},
        {"com.apple.TV", "tv"},
        {"com.apple.FaceTime", "video"},
        {"com.apple.MobileSMS", "message"},
        {"com.apple.iChat", "message"},
        {"com.apple.Safari", "safari"},
        {"com.apple.mail", "paperclip"},
        {"com.apple.dt.Xcode", "hammer"},
        {"com.brave.Browser", "globe"},
        {"com.google.Chrome", "globe"},
        {"org.mozilla.firefox", "globe"},
        {"com.operasoftware.Opera", "globe"},
        {"com.vivaldi.Vivaldi", "globe"},
        {"com.facebook.archon", "bubble.left"},
        {"com.spotify.client", "headphones"},
        {"org.mozilla.thunderbird", "envelope"},
        {"desktop.WhatsApp", "phone"},
        {"net.whatsapp.WhatsApp", "phone"},
    };
    // The table is searched in order and the first exact, case-sensitive match wins; no
    // identifier, or one not in the table, gives general, and a null general gives "folder".
    if (bundleIdentifier)
        for (const auto& [identifier, symbol] : kByApplication)
            if (*bundleIdentifier == identifier) return QString::fromLatin1(symbol);
    return QString::fromLatin1(general ? general : "folder");
}

}  // namespace relikto
