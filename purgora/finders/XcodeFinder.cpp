/*
 * Collects Xcode's built DerivedData folders, device-support folders and archives into up to three
 * group items, added in that order. A shared lambda skips an empty list or a stopped search, and
 * drops a group whose suburls came out empty.
 */
#include "purgora/finders/XcodeFinder.h"

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "fundora/apps/Apps.h"
#include "purgora/finders/FolderListing.h"

namespace purgora {

using fundora::Directory;
using fundora::Path;

XcodeFinder::XcodeFinder()
    : PredefinedFinder(applicationIcon("Xcode"), "XCODE_CACHE", "XCODE_FINDER_DESC", "com.apple.dt.Xcode") {}

void XcodeFinder::search() {
    const Url base = Directory::url(Directory::xcode);
    // Every group goes through this check, so a stop after one group prevents any later group from
    // being added.
    auto appendGroup = [this](std::string_view key, const std::vector<Url>& entries, Image icon) {
        if (entries.empty() || stopRequested()) return;
        auto group = groupItem(text(key), entries, std::move(icon));
        if (!group->suburls.empty()) result()->add(group);
    };

    std::vector<Url> builds;
    for (const auto& project : listing::topLevel(Path::append({"DerivedData"}, base), stopToken())) {
        // A stop during the DerivedData walk returns before any group is added.
        if (stopRequested()) return;
        const Url build = Path::append({"Build"}, project);
        // A project folder counts only when its Build folder exists and builtProduct finds
        // something in it; a project that never built is left alone.
        if (Path::exists(build) && fundora::Apps::builtProduct(build)) builds.push_back(build);
    }
    appendGroup("DERIVED_DATA", builds, Image::named("NSImageNameFolder"));

    const Url deviceSupport = Path::append({"iOS DeviceSupport"}, base);
    if (Path::exists(deviceSupport))
        appendGroup("IOS_DEVICE_SUPPORT", listing::subfolders(deviceSupport), Image::symbol("iphone"));

    // An archive is a folder ending in ".xcarchive" (in a folder per day); it goes whole.
    const auto archives = listing::deepMatching(
        Path::append({"Archives"}, base),
        [](const Url& entry) {
            const std::string name = entry.lastPathComponent();
            // The length test keeps a bare ".xcarchive" (exactly 10 characters) from matching.
            // "a.xcarchive" has 11 and passes; a file of any name fails hasDirectoryPath.
            return entry.hasDirectoryPath && name.size() > 10 && name.ends_with(".xcarchive");
        },
        stopToken());
    appendGroup("ARCHIVES", archives, Image::symbol("archivebox"));
}

}  // namespace purgora
