/*
 * Gathers browser traces from every profile that a profiles.ini names in the known firefox-family
 * roots. Each Profile group's Path is turned into a folder below the home. Every accepted profile
 * that is not running goes to one FirefoxProtector. Its items and unreadable traces are copied
 * across at the end. A set of seen paths keeps a profile named from two roots from being searched
 * twice.
 */
#include "purgora/linux/FirefoxTracesProtector.h"

#include <set>

#include "fundora/Directory.h"
#include "fundora/flatpak/KeyFile.h"
#include "fundora/text/Strings.h"
#include "fundora/volume/VolumePath.h"
#include "purgora/linux/BrowserLock.h"
#include "purgora/linux/HomeListing.h"
#include "purgora/privacy/FirefoxProtector.h"

namespace purgora::desktop {
namespace {

// True when any slash-separated component is exactly "..". "a/../b" climbs, "a/..b" does not.
// Empty components from "//" or a trailing slash are passed over.
bool climbs(const std::string& path) {
    std::size_t start = 0;
    // Using <= means the last component, after the final slash, is checked too.
    while (start <= path.size()) {
        const std::size_t end = std::min(path.find('/', start), path.size());
        if (path.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

FirefoxTracesProtector::FirefoxTracesProtector() : PrivacyCategory("Firefox", "FIREFOX", std::nullopt) {}

void FirefoxTracesProtector::search() {
    const std::string home = fundora::Directory::url(fundora::Directory::user).path;
    FirefoxProtector traces;
    // The helper shares this category's stop token, so searchProfile stops when this search does.
    traces.setStopToken(stopToken());
    std::set<std::string> seen;
    for (const auto& components : std::vector<std::vector<std::string>>{
             {".mozilla", "firefox"},
             {".config", "mozilla", "firefox"},
             {"snap", "firefox", "common", ".mozilla", "firefox"},
             {".var", "app", "org.mozilla.firefox", ".mozilla", "firefox"}}) {
        if (stopRequested()) break;
        const fundora::Url root = homeFolder(components);
        const auto ini = readSmallHomeFile(root.appending("profiles.ini"));
        if (!ini) continue;
        const auto keys = fundora::flatpak::KeyFile::parse(*ini);
        for (const auto& group : keys.groups()) {
            // Only groups whose names start with "Profile" are read; all other groups are skipped.
            if (group.rfind("Profile", 0) != 0) continue;
            const auto path = keys.value(group, "Path");
            if (!path || path->empty() || climbs(*path)) continue;
            // A missing IsRelative counts as relative; only "0" makes the path absolute.
            const bool relative = keys.value(group, "IsRelative").value_or("1") != "0";
            fundora::Url profile = relative ? root : fundora::Url(*path, true);
            if (relative)
                for (std::size_t start = 0; start < path->size();) {
                    const std::size_t end = std::min(path->find('/', start), path->size());
                    if (end > start) profile = profile.appending(path->substr(start, end - start), true);
                    start = end + 1;
                }
            // Only below the home: other paths of this computer are not this search's.
            if (!fundora::platform::pathBelowRoot(profile.path, home) || profile.path == home) continue;
            // entryKind does not follow links, so a profile behind a link is skipped. insert fails
            // for a path already seen.
            if (entryKind(profile) != EntryKind::folder || !seen.insert(profile.path).second) continue;
            const BrowserLockState lock = browserLock(BrowserFamily::firefox, profile);
            if (lock.running) {
                noteUnreadable({profile, lock.pid ? fundora::platform::format(
                                                        privacyText("DESKTOP_TRACES_BROWSER_RUNNING"),
                                                        {std::to_string(*lock.pid)})
                                                  : privacyText("DESKTOP_BROWSER_MAY_RUN")});
                continue;
            }
            traces.searchProfile(profile);
        }
    }
    // Results are copied after all roots, so whatever was found before a stop is still offered.
    for (auto& item : traces.result()->items) result_->items.push_back(item);
    for (const auto& trace : traces.unreadable()) noteUnreadable(trace);
}

}  // namespace purgora::desktop
