#pragma once
// Firefox's cookies, history, favicons and form history on this computer, by the Mac
// category's rules (FirefoxProtector::searchProfile): the profiles that profiles.ini
// names in each of Firefox's roots (~/.mozilla/firefox, ~/.config/mozilla/firefox,
// and the Snap and Flatpak places) — a relative Path below its root, an absolute one
// only when it lies below the home; a path with a ".." component is never followed.
// profiles.ini is read at most 64 KiB, as a regular file beneath the home.
//
// A profile whose browser runs (its `lock` link names a live process, see
// BrowserLock.h) is not read: it is named among the unreadable traces with the reason.
#include "purgora/privacy/PrivacyCategory.h"

namespace purgora::desktop {

class FirefoxTracesProtector final : public PrivacyCategory {
public:
    FirefoxTracesProtector();
    void search() override;
};

}  // namespace purgora::desktop
