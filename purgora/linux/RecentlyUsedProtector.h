#pragma once
// The desktop's list of recently used files: every ~/.local/share/recently-used.xbel*
// and the copy each Flatpak application keeps (~/.var/app/<id>/data/
// recently-used.xbel) and the one in each snap revision's home (~/snap/<name>/<revision>/
// .local/share/recently-used.xbel; real revision folders only, never `current`, which
// is a link), one item per list that holds entries, with the detail
// "Entries: N" (its <bookmark> elements). A list is read at most kMaxBytes, as a
// regular file beneath the home; one that is larger, or not a regular file, is named
// as unreadable instead.
//
// Cleaning does not delete a list — the desktop would write it again from memory — but
// writes an empty, valid XBEL document in its place at once (CleanerItem::replacement);
// each item's reason says that a running session may still write back what it holds.
#include <cstddef>
#include <string>
#include <string_view>

#include "purgora/privacy/PrivacyCategory.h"

namespace purgora::desktop {

class RecentlyUsedProtector final : public PrivacyCategory {
public:
    RecentlyUsedProtector();
    void search() override;

    static constexpr std::size_t kMaxBytes = 32 * 1024 * 1024;
    // The document an emptied list holds.
    static const std::string& emptyDocument();
    // How many <bookmark> elements the text holds.
    static long entries(std::string_view xbel);
};

}  // namespace purgora::desktop
