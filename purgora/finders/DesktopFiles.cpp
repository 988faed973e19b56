/*
 * Reads the desktop entry files directly in a folder into parsed records. Names are filtered by
 * suffix, visibility and the caller's predicate. Failures other than a vanished file go to the
 * skipped list.
 */
#include "purgora/finders/DesktopFiles.h"

#include "fundora/desktopentry/DesktopFile.h"
#include "fundora/platform/Diagnostics.h"
#include "purgora/linux/HomeListing.h"

namespace purgora {

std::vector<DesktopFileRead> readDesktopFiles(const fundora::Url& folder,
                                              const std::function<bool(const std::string& name)>& wanted,
                                              std::vector<SkippedFile>& skipped) {
    static constexpr std::string_view kSuffix = ".desktop";
    std::vector<DesktopFileRead> out;
    for (const auto& url : desktop::nonFolders(folder)) {
        const std::string name = url.lastPathComponent();
        // Skips a bare ".desktop", hidden names and any other suffix: "a.desktop" passes,
        // ".x.desktop" and "a.txt" do not.
        if (name.size() <= kSuffix.size() || name.front() == '.' ||
            name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
            continue;
        // An empty predicate accepts every name.
        if (wanted && !wanted(name)) continue;
        auto file = fundora::desktopentry::readDesktopFile(url.path);
        if (file.outcome == fundora::desktopentry::DesktopFile::Outcome::missing) continue;  // gone meanwhile
        // Every other failure is recorded in skipped and reported as a diagnostic, and the loop
        // moves on to the next file.
        if (!file.ok()) {
            fundora::platform::diagnostic("Skipped \"" + url.path + "\": it " + file.reason);
            skipped.push_back({url, file.reason});
            continue;
        }
        // stem drops the suffix ("app.desktop" gives "app"), and the parsed entry is moved out of
        // the read result.
        out.push_back({url, name.substr(0, name.size() - kSuffix.size()), std::move(*file.entry), file.identity});
    }
    return out;
}

}  // namespace purgora
