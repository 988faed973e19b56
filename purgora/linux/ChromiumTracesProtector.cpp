/*
 * Gathers history and form data for one chromium-family browser from each of its profile roots. A
 * root that is not a real folder is skipped. A root whose lock says the browser runs is reported
 * as unreadable. One ChromeBrowserCollector reads all the other roots, so its unreadable list
 * builds up across roots and is passed on once at the end. all() builds four instances, each with
 * its own name key and list of roots.
 */
#include "purgora/linux/ChromiumTracesProtector.h"

#include "fundora/text/Strings.h"
#include "purgora/linux/BrowserLock.h"
#include "purgora/linux/HomeListing.h"
#include "purgora/privacy/ChromeBrowserCollector.h"

namespace purgora::desktop {

ChromiumTracesProtector::ChromiumTracesProtector(const std::string& nameKey,
                                                 std::vector<std::vector<std::string>> profileRoots)
    : PrivacyCategory("", nameKey, std::nullopt), profileRoots_(std::move(profileRoots)) {}

void ChromiumTracesProtector::search() {
    ChromeBrowserCollector collector;
    for (const auto& components : profileRoots_) {
        if (stopRequested()) break;
        const fundora::Url root = homeFolder(components);
        // entryKind does not follow links, so a missing root, or one that is a link, is skipped
        // without being reported.
        if (entryKind(root) != EntryKind::folder) continue;
        const BrowserLockState lock = browserLock(BrowserFamily::chromium, root);
        if (lock.running) {
            // When the lock names a live pid, the reason includes that pid. When the lock could
            // not be judged, no pid is known and the more tentative reason is used.
            noteUnreadable({root, lock.pid ? fundora::platform::format(privacyText("DESKTOP_TRACES_BROWSER_RUNNING"),
                                                                       {std::to_string(*lock.pid)})
                                           : privacyText("DESKTOP_BROWSER_MAY_RUN")});
            continue;
        }
        for (auto& item : collector.collectItems(root, stopToken()))
            if (!item->details.empty()) result_->items.push_back(std::move(item));
    }
    // This runs after the loop, even when it stopped early, so whatever the collector could not
    // read so far is still reported.
    for (auto& trace : collector.unreadable) noteUnreadable(std::move(trace));
}

PrivacyCategoryList ChromiumTracesProtector::all() {
    using Roots = std::vector<std::vector<std::string>>;
    return {
        std::make_shared<ChromiumTracesProtector>(
            "DESKTOP_CHROMIUM", Roots{{".config", "chromium"},
                                      {"snap", "chromium", "common", "chromium"},
                                      {".var", "app", "org.chromium.Chromium", "config", "chromium"}}),
        std::make_shared<ChromiumTracesProtector>(
            "CHROME_BROWSER", Roots{{".config", "google-chrome"},
                                    {".var", "app", "com.google.Chrome", "config", "google-chrome"}}),
        std::make_shared<ChromiumTracesProtector>(
            "BRAVE_BROWSER", Roots{{".config", "BraveSoftware", "Brave-Browser"},
                                   {".var", "app", "com.brave.Browser", "config", "BraveSoftware", "Brave-Browser"}}),
        std::make_shared<ChromiumTracesProtector>("VIVALDI", Roots{{".config", "vivaldi"}}),
    };
}

}  // namespace purgora::desktop
