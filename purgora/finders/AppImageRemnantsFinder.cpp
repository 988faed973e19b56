/*
 * Finds AppImage integrations whose AppImage is gone and makes each one item: the menu entry plus
 * its icons and MIME packages. search() reads hash-named menu entries, keeps those whose named
 * program hashes back to the entry and is absent while its folder exists, and gathers the
 * hash-named icon and MIME files. It then applies the keep list and measures all files in one
 * batch, adding an item only where the measured entry is the one parsed. leftOut_ and skipped_ are
 * reset each search and feed notes().
 */
#include "purgora/finders/AppImageRemnantsFinder.h"

#include <map>

#include "fundora/Path.h"
#include "fundora/appimage/IntegrationHash.h"
#include "fundora/desktopentry/ExecLine.h"
#include "fundora/platform/Diagnostics.h"
#include "fundora/text/Strings.h"
#include "purgora/finders/LeftoverCaution.h"
#include "purgora/finders/OwnerPresence.h"
#include "purgora/keep/KeepFilter.h"
#include "purgora/linux/HomeListing.h"

namespace purgora {
namespace {

using fundora::Url;
using fundora::platform::format;
using fundora::platform::L;
using fundora::platform::StringTable;

// One judged menu entry and the AppImage path it names; `others` stays empty until grouping by
// hash.
struct Remnant {
    DesktopFileRead file;
    std::string appImage;
    std::vector<Url> others;  // icons and MIME packages
};

// The AppImage an integration's menu entry names: TryExec, else Exec's first word.
std::optional<std::string> appImageOf(const fundora::desktopentry::DesktopEntry& entry) {
    const auto exec = entry.string("Exec");
    std::optional<std::string> program;
    // Exec is parsed even when TryExec exists, so an Exec that does not parse rejects the entry
    // whatever TryExec says.
    if (exec) {
        const auto line = fundora::desktopentry::parseExec(*exec);
        if (!line.ok()) return std::nullopt;  // not parsed cleanly: not judged
        program = line.arguments[0];
    }
    // TryExec wins when both exist: Exec "/a/x.AppImage %U" with TryExec "/b/y.AppImage" gives
    // /b/y.AppImage.
    if (auto tryExec = entry.string("TryExec")) return tryExec;
    return program;
}

// Any kind entryKind reports other than file is not collected.
bool isFile(const Url& url) { return desktop::entryKind(url) == desktop::EntryKind::file; }

// Every regular file directly in `folder` whose name gives a hash, by hash.
void collect(const Url& folder, char separator, std::string_view suffix, std::map<std::string, std::vector<Url>>& out) {
    for (const auto& url : desktop::nonFolders(folder)) {
        const std::string name = url.lastPathComponent();
        // The size check keeps the compare offset from going negative; an empty suffix, as for
        // icons, accepts every name.
        if (name.size() < suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        // isFile is asked only once the name gives a hash; files group under their hash, so
        // several icon sizes of one AppImage share a vector.
        if (auto hash = fundora::appimage::integrationHashOfName(name, separator); hash && isFile(url))
            out[*hash].push_back(url);
    }
}

}  // namespace

// icon_ is declared before result_, so it is already set when the result is built from it.
AppImageRemnantsFinder::AppImageRemnantsFinder()
    : icon_(fundora::Path::icon(desktop::homeFolder({".local", "share", "applications"}).path)),
      result_(std::make_shared<CleanerResult>(L(StringTable::library, "APPIMAGE_REMNANTS"), icon_,
                                              L(StringTable::library, "APPIMAGE_REMNANTS_FINDER_DESC"), std::nullopt,
                                              std::nullopt)) {}

void AppImageRemnantsFinder::search() {
    // Reset so notes() and the getters describe only the latest search.
    leftOut_ = 0;
    skipped_.clear();
    const auto files = readDesktopFiles(
        desktop::homeFolder({".local", "share", "applications"}),
        [](const std::string& name) { return fundora::appimage::integrationHashOfName(name).has_value(); }, skipped_);
    if (stopRequested()) return;

    std::vector<Remnant> remnants;
    for (const auto& file : files) {
        const std::string hash = *fundora::appimage::integrationHashOfName(file.stem + ".desktop");
        // An absent identifier compares unequal too, so it skips the entry.
        if (file.entry.string("X-AppImage-Identifier") != hash) continue;
        const auto appImage = appImageOf(file.entry);
        if (!appImage || !fundora::appimage::isIntegrationHashOf(hash, *appImage)) continue;
        // folderMissing is counted but, like a present path, not offered; only gone becomes a
        // remnant.
        const PathPresence presence = pathPresence(*appImage);
        if (presence == PathPresence::folderMissing) ++leftOut_;
        if (presence != PathPresence::gone) continue;
        remnants.push_back({file, *appImage, {}});
    }
    if (remnants.empty() || stopRequested()) return;

    std::map<std::string, std::vector<Url>> others;
    // Icons sit in an apps folder per size folder, with '_' after the hash; MIME packages use '-'
    // and must end in .xml.
    for (const auto& size : desktop::subfolders(desktop::homeFolder({".local", "share", "icons", "hicolor"})))
        collect(size.appending("apps", true), '_', "", others);
    collect(desktop::homeFolder({".local", "share", "mime", "packages"}), '-', ".xml", others);
    if (stopRequested()) return;

    // The keep list is loaded once and used both for leaving items out and for their caution.
    const KeepFilter keep = KeepFilter::stored();
    std::vector<Url> urls;
    std::vector<std::size_t> firstOf;  // where each remnant's urls begin
    std::vector<Remnant> offered;
    for (auto& r : remnants) {
        if (keep.keepsOut({r.file.stem}, r.file.url, *result_)) continue;
        // Two menu entries of one AppImage (renamed between integrations) share its icons:
        // they go with the first, so that no file is in two rows.
        if (auto it = others.find(*fundora::appimage::integrationHashOfName(r.file.stem + ".desktop"));
            it != others.end()) {
            // Erasing the map entry after moving it out is what stops a second remnant with the
            // same hash from taking these files again.
            r.others = std::move(it->second);
            others.erase(it);
        }
        // Each remnant's entry is followed by its others in urls; firstOf holds the entry's index.
        // Remnants with 2 and 0 others give urls [e1,i1,m1,e2] and firstOf [0,3].
        firstOf.push_back(urls.size());
        urls.push_back(r.file.url);
        urls.insert(urls.end(), r.others.begin(), r.others.end());
        offered.push_back(std::move(r));
    }
    // A few small files each, measured in one go once judged: counted as one step.
    countFound(offered.size());
    // One call measures every file; its results are read by the same positions as urls.
    const auto stats = fundora::Path::itemStats(urls, stopToken());
    // Stopped here, nothing from this batch is added.
    if (stopRequested()) return;
    std::uint64_t bytes = 0;
    for (const auto& s : stats) bytes += s.size;
    countMeasured(offered.size(), bytes);
    // Read once, so every item is judged against the same moment.
    const std::int64_t clock = leftoverClock(clock_);
    for (std::size_t i = 0; i < offered.size(); ++i) {
        const auto& r = offered[i];
        const std::size_t at = firstOf[i];
        // Offered only while the entry measured is the one that was judged.
        if (stats[at].identity != r.file.identity) {
            fundora::platform::diagnostic("Skipped \"" + r.file.url.path + "\": it changed while it was read");
            skipped_.push_back({r.file.url, "changed while it was read"});
            continue;
        }
        auto item = std::make_shared<CleanerItem>(
            std::make_shared<fundora::FileUrl>(r.file.url, stats[at].size, stats[at].identity));
        // The newest modification over the entry and all its files drives lastModified and the
        // caution, so one recently touched icon makes the whole item recent.
        std::int64_t newest = stats[at].newestModification;
        for (std::size_t k = 0; k < r.others.size(); ++k) {
            const auto& s = stats[at + 1 + k];
            item->suburls.push_back(std::make_shared<fundora::FileUrl>(r.others[k], s.size, s.identity));
            newest = std::max(newest, s.newestModification);
        }
        const auto name = r.file.entry.string("Name");
        // Falls back to the file stem when Name is absent or empty.
        item->setName(name && !name->empty() ? *name : r.file.stem);
        item->identifier = r.file.stem;
        item->reason = format(L(StringTable::library, "APPIMAGE_REMNANT_REASON"), {r.appImage});
        item->kind = "AppImage";
        item->lastModified = newest;
        item->caution = leftoverCaution({}, newest, clock, kRecentSeconds, keep);
        result_->add(std::move(item));
    }
}

std::vector<LeftoverNote> AppImageRemnantsFinder::notes() const {
    std::vector<LeftoverNote> notes;
    auto informing = [&notes](std::string text) {
        LeftoverNote note;
        note.kind = "AppImage";
        note.text = std::move(text);
        notes.push_back(std::move(note));
    };
    // A count of exactly 1 picks the singular string; each note appears only when its count is
    // non-zero, so a search with neither returns no notes.
    if (leftOut_ > 0)
        informing(format(L(StringTable::library, leftOut_ == 1 ? "APPIMAGE_LEFT_OUT_NOTE_ONE" : "APPIMAGE_LEFT_OUT_NOTE"),
                         {std::to_string(leftOut_)}));
    if (!skipped_.empty())
        informing(format(L(StringTable::library, "DESKTOP_FILES_SKIPPED_NOTE"), {std::to_string(skipped_.size())}));
    return notes;
}

}  // namespace purgora
