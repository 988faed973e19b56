#pragma once
// The histories, form data and favicons of a Chromium-family browser on this computer:
// below each of its profile roots (~/.config/<browser>, and its Snap and Flatpak
// places), the databases the Mac categories count, by the same rules
// (ChromeBrowserCollector: names, tables, severities, companions, read-only opening).
// A profile root whose browser runs (its SingletonLock names a live process, see
// BrowserLock.h) is not read at all: it is named among the unreadable traces with the
// reason, and nothing of it is offered.
#include <string>
#include <vector>

#include "purgora/privacy/PrivacyCategory.h"

namespace purgora::desktop {

class ChromiumTracesProtector final : public PrivacyCategory {
public:
    // `profileRoots`: components below the home.
    ChromiumTracesProtector(const std::string& nameKey, std::vector<std::vector<std::string>> profileRoots);
    void search() override;

    // Chromium, Google Chrome, Brave and Vivaldi, new instances.
    static PrivacyCategoryList all();

private:
    std::vector<std::vector<std::string>> profileRoots_;
};

}  // namespace purgora::desktop
