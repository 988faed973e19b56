#include "purgora/linux/RecentlyUsedProtector.h"

#include <sys/stat.h>

#include "fundora/Path.h"
#include "purgora/linux/HomeListing.h"

namespace purgora::desktop {
namespace {

constexpr std::string_view kList = "recently-used.xbel";

// A snap's revision folder: digits, or "x" and digits for one installed from a file.
// "current" (a link to one of them) and "common" are not revisions.
bool isRevision(const std::string& name) {
    const std::size_t from = !name.empty() && name[0] == 'x' ? 1 : 0;
    if (name.size() == from) return false;
    for (std::size_t i = from; i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return true;
}

}  // namespace

RecentlyUsedProtector::RecentlyUsedProtector() : PrivacyCategory("", "DESKTOP_RECENTLY_USED", std::nullopt) {}

const std::string& RecentlyUsedProtector::emptyDocument() {
    static const std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<xbel version=\"1.0\"\n"
        "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
        "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
        "></xbel>\n";
    return text;
}

long RecentlyUsedProtector::entries(std::string_view xbel) {
    long n = 0;
    for (std::size_t at = xbel.find("<bookmark"); at != std::string_view::npos; at = xbel.find("<bookmark", at + 1)) {
        // "<bookmark " or "<bookmark>" opens an entry; "<bookmark:applications>" does not.
        const std::size_t next = at + 9;
        if (next < xbel.size() && (xbel[next] == ' ' || xbel[next] == '\t' || xbel[next] == '\n' ||
                                   xbel[next] == '\r' || xbel[next] == '>'))
            ++n;
    }
    return n;
}

void RecentlyUsedProtector::search() {
    std::vector<std::pair<std::string, fundora::Url>> lists;  // shown name, file
    for (const auto& file : nonFolders(homeFolder({".local", "share"})))
        if (file.lastPathComponent().rfind(kList, 0) == 0) lists.emplace_back(file.lastPathComponent(), file);
    for (const auto& app : subfolders(homeFolder({".var", "app"}))) {
        const fundora::Url file = app.appending("data", true).appending(std::string(kList));
        if (entryKind(file)) lists.emplace_back(app.lastPathComponent() + ": " + std::string(kList), file);
    }
    // Each snap keeps its own home per revision; only real revision folders are looked
    // in (a link at the snap, at a revision or below is not followed).
    for (const auto& snap : subfolders(homeFolder({"snap"})))
        for (const auto& revision : subfolders(snap)) {
            if (!isRevision(revision.lastPathComponent())) continue;
            const fundora::Url file =
                revision.appending(".local", true).appending("share", true).appending(std::string(kList));
            if (entryKind(file))
                lists.emplace_back(snap.lastPathComponent() + " " + revision.lastPathComponent() + ": " +
                                       std::string(kList),
                                   file);
        }
    for (const auto& [name, file] : lists) {
        if (stopRequested()) return;
        const auto kind = entryKind(file);
        if (kind != EntryKind::file) {
            noteUnreadable({file, privacyText("DESKTOP_NOT_REGULAR_FILE")});
            continue;
        }
        const auto text = readSmallHomeFile(file, kMaxBytes);
        if (!text) {
            noteUnreadable({file, privacyText("DESKTOP_LIST_UNREADABLE")});
            continue;
        }
        const long n = entries(*text);
        if (n == 0) continue;
        auto item = std::make_shared<CleanerItem>(name, file);
        // The identity of the list that was read: cleaning rewrites only that one.
        item->url = std::make_shared<fundora::FileUrl>(file, fundora::Path::itemStats({file})[0].size,
                                                       fundora::Path::identity(file));
        item->details.push_back(
            std::make_shared<CleanerDetail>(privacyText("DESKTOP_ENTRIES"), std::int64_t{n}, CleanerSeverity::medium));
        item->reason = privacyText("DESKTOP_RECENTLY_USED_SESSION");
        item->replacement = emptyDocument();
        result_->items.push_back(std::move(item));
    }
}

}  // namespace purgora::desktop
