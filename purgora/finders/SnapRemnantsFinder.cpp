#include "purgora/finders/SnapRemnantsFinder.h"

#include <sys/stat.h>

#include <cerrno>

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/text/Strings.h"
#include "fundora/snap/SnapCatalogue.h"
#include "purgora/finders/LeftoverCaution.h"
#include "purgora/finders/RemnantSizing.h"
#include "purgora/keep/KeepFilter.h"

namespace purgora {
namespace {

using fundora::Directory;
using fundora::Path;
using fundora::platform::format;
using fundora::platform::L;
using fundora::platform::StringTable;

constexpr const char* kKind = "Snap";

// Why the host's snaps cannot be seen from here, or none.
std::optional<std::string> sandboxNote() {
    const auto context = fundora::platform::current();
    struct stat st {};
    if (!context->sandbox.flatpakInfo.empty() && ::lstat(context->sandbox.flatpakInfo.c_str(), &st) == 0)
        return L(StringTable::library, "SNAP_SANDBOX_FLATPAK");
    if (context->sandbox.snapVariable) return L(StringTable::library, "SNAP_SANDBOX_SNAP");
    return std::nullopt;
}

}  // namespace

SnapRemnantsFinder::SnapRemnantsFinder()
    : icon_(Path::icon(snapDataFolder().path)),
      result_(std::make_shared<CleanerResult>(L(StringTable::library, "SNAP_REMNANTS"), icon_,
                                              L(StringTable::library, "SNAP_REMNANTS_FINDER_DESC"), std::nullopt,
                                              std::nullopt)) {}

Url SnapRemnantsFinder::snapDataFolder() {
    // One of the folders the home's wall protects (fundora/protection/HomeFolders.h).
    return Directory::url(Directory::user).appending("snap");
}

std::int64_t SnapRemnantsFinder::now() const {
    return leftoverClock(clock_);
}

void SnapRemnantsFinder::search() {
    notes_.clear();
    if (auto why = sandboxNote()) {
        notes_.push_back({kKind, *why, false, "", "", ""});
        return;
    }
    const fundora::snap::SnapReading catalogue = fundora::snap::SnapCatalogue::read();
    for (const auto& folder : catalogue.unreadable)
        notes_.push_back({kKind, L(StringTable::library, "SNAP_FOLDER_UNREADABLE"), true, "snapd", folder.path,
                          folder.reason});
    if (stopRequested()) return;
    // A home without ~/snap has nothing to list (and nothing to say about it). Real
    // folders only: Path::contents lists neither links nor, with skipsHiddenFiles,
    // hidden entries, nor files.
    struct stat st {};
    if (::lstat(snapDataFolder().path.c_str(), &st) != 0 && errno == ENOENT) return;
    const auto folders = Path::contents(snapDataFolder(), true,
                                        fundora::skipsSubdirectoryDescendants | fundora::skipsHiddenFiles);
    if (stopRequested()) return;

    const KeepFilter keep = KeepFilter::stored();
    // Each folder is measured from the moment it is found, beside the listing.
    RemnantSizing sizing(*this);
    std::vector<Url> urls;
    std::vector<std::string> names;
    for (const auto& folder : folders) {
        const std::string name = folder.lastPathComponent();
        if (name.empty() || name.front() == '.') continue;
        if (catalogue.snapdPresent && catalogue.installed.count(name)) continue;
        if (keep.keepsOut({name}, folder, *result_)) continue;
        sizing.add(folder);
        urls.push_back(folder);
        names.push_back(name);
    }
    // Each folder's identity comes from the descriptor its measurement opened: a deletion
    // later removes only the object whose size the user was shown.
    const auto stats = sizing.finish();
    if (stopRequested()) return;
    const std::int64_t clock = now();
    for (std::size_t i = 0; i < urls.size(); ++i) {
        auto item = std::make_shared<CleanerItem>(
            std::make_shared<fundora::FileUrl>(urls[i], stats[i].size, stats[i].identity));
        item->identifier = names[i];
        item->reason = format(L(StringTable::library, catalogue.snapdPresent ? "SNAP_REMNANT_REASON"
                                                                             : "SNAP_REMNANT_REASON_SNAPD_GONE"),
                              {names[i]});
        item->kind = kKind;
        item->lastModified = stats[i].newestModification;
        std::vector<std::string> cautions;
        // What could not be read may hold this snap: never offered as certain.
        if (!catalogue.unreadable.empty()) cautions.push_back(L(StringTable::library, "CAUTION_SNAP_FOLDER_UNREADABLE"));
        item->caution = leftoverCaution(std::move(cautions), item->lastModified, clock, kRecentSeconds, keep);
        result_->add(std::move(item));
    }
}

}  // namespace purgora
