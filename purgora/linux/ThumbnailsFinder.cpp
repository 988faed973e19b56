/*
 * Finds the desktop's thumbnails by listing the fixed size folders and each program folder under
 * fail, keeping only regular files with thumbnail names, and adds one group item per folder that
 * holds any.
 */
#include "purgora/linux/ThumbnailsFinder.h"

#include "purgora/linux/HomeListing.h"

namespace purgora::desktop {

ThumbnailsFinder::ThumbnailsFinder()
    : PredefinedFinder(Image::symbol("photo"), "DESKTOP_THUMBNAILS", "DESKTOP_THUMBNAILS_DESC") {}

bool ThumbnailsFinder::isThumbnailName(std::string_view name) {
    // Exactly 36 characters ending in ".png"; either letter case counts as hex, so
    // "0123456789abcdef0123456789ABCDEF.png" passes.
    if (name.size() != 36 || name.substr(32) != ".png") return false;
    for (char c : name.substr(0, 32))
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

void ThumbnailsFinder::search() {
    const Url root = homeFolder({".cache", "thumbnails"});
    std::vector<std::pair<std::string, Url>> folders;
    for (const char* size : {"normal", "large", "x-large", "xx-large"})
        folders.emplace_back(size, root.appending(size, true));
    for (const auto& program : subfolders(root.appending("fail", true)))
        folders.emplace_back("fail/" + program.lastPathComponent(), program);
    for (const auto& [name, folder] : folders) {
        if (stopRequested()) return;
        std::vector<Url> thumbnails;
        // nonFolders leaves out real folders and entryKind then drops links, so only regular files
        // are kept.
        for (const auto& entry : nonFolders(folder))
            if (isThumbnailName(entry.lastPathComponent()) && entryKind(entry) == EntryKind::file)
                thumbnails.push_back(entry);
        if (thumbnails.empty()) continue;
        auto item = groupItem(name, thumbnails, Image::symbol("photo"));
        // A group whose suburls come back empty is not added.
        if (item->suburls.empty()) continue;
        result()->add(std::move(item));
    }
}

}  // namespace purgora::desktop
