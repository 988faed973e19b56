/*
 * Finds folders in ~/.var/app whose names are not ids of installed Flatpak applications, and
 * reports each with its size, identity, reason and cautions. search first reads the catalogue and
 * the running ids, then lists the folder and filters by name and the keep list. It starts a
 * measurement through RemnantSizing for each remaining folder. After finish() returns the
 * measurements, it builds the items against one clock reading. The unreadable installations from
 * the latest catalogue read feed notes() and a caution on every item. The result object is made
 * once, in the constructor.
 */
#include "purgora/finders/FlatpakRemnantsFinder.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "fundora/flatpak/FlatpakCatalogue.h"
#include "fundora/flatpak/RunningFlatpaks.h"
#include "fundora/text/Strings.h"
#include "fundora/volume/Unicode.h"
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

// One candidate folder: its id, an installed id sharing its loose key, and whether an application
// with exactly this id is running now.
struct Remnant {
    Url folder;
    std::string id;
    std::optional<std::string> lookalike;
    bool running = false;
};

}  // namespace

FlatpakRemnantsFinder::FlatpakRemnantsFinder()
    : icon_(Path::icon(appDataFolder().path)),
      result_(std::make_shared<CleanerResult>(L(StringTable::library, "FLATPAK_REMNANTS"), icon_,
                                              L(StringTable::library, "FLATPAK_REMNANTS_FINDER_DESC"), std::nullopt,
                                              std::nullopt)) {}

Url FlatpakRemnantsFinder::appDataFolder() {
    // One of the folders the home's wall protects (fundora/protection/HomeFolders.h).
    return Directory::url(Directory::user).appending(".var").appending("app");
}

// True only for an item with a URL whose parent path equals appDataFolder's path; a finding nested
// deeper does not count.
bool FlatpakRemnantsFinder::isAppData(const CleanerItem& item) {
    return item.url && item.url->url.deletingLastPathComponent().path == appDataFolder().path;
}

// One note per unreadable installation, in the order the catalogue reported them, carrying its
// name, path and reason.
std::vector<LeftoverNote> FlatpakRemnantsFinder::notes() const {
    std::vector<LeftoverNote> notes;
    for (const auto& i : unreadableInstallations_)
        notes.push_back({"Flatpak", L(StringTable::library, "FLATPAK_INSTALLATION_UNREADABLE_NOTE"), true, i.name,
                         i.path, i.reason});
    return notes;
}

std::int64_t FlatpakRemnantsFinder::now() const {
    return leftoverClock(clock_);
}

void FlatpakRemnantsFinder::search() {
    std::unordered_set<std::string> installed;
    std::unordered_map<std::string, std::string> loose;  // looseKey -> installed id
    fundora::flatpak::CatalogueReading catalogue = fundora::flatpak::FlatpakCatalogue::read();
    // Replaced on each search, so notes() and the caution reflect only the latest catalogue read.
    unreadableInstallations_ = std::move(catalogue.unreadable);
    for (const auto& app : catalogue.apps) {
        installed.insert(app.id);
        // emplace keeps the first id for a loose key; a later installed id with the same key does
        // not replace it.
        loose.emplace(fundora::platform::Unicode::looseKey(app.id), app.id);
    }
    if (stopRequested()) return;
    const auto runningIds = fundora::flatpak::RunningFlatpaks::ids();
    const std::unordered_set<std::string> running(runningIds.begin(), runningIds.end());
    // Real folders only: Path::contents lists neither links nor, with skipsHiddenFiles,
    // hidden entries.
    const auto folders = Path::contents(appDataFolder(), true,
                                        fundora::skipsSubdirectoryDescendants | fundora::skipsHiddenFiles);
    if (stopRequested()) return;

    const KeepFilter keep = KeepFilter::stored();
    // Each folder is measured from the moment it is found, beside the listing.
    RemnantSizing sizing(*this);
    std::vector<Remnant> remnants;
    for (const auto& folder : folders) {
        const std::string id = folder.lastPathComponent();
        // Installed ids compare exactly, so a folder differing only in case is still a remnant and
        // gets the lookalike caution instead.
        if (id.empty() || id.front() == '.' || installed.count(id)) continue;
        // A folder the keep list holds back is skipped before any measurement starts.
        if (keep.keepsOut({id}, folder, *result_)) continue;
        std::optional<std::string> lookalike;
        if (auto it = loose.find(fundora::platform::Unicode::looseKey(id)); it != loose.end()) lookalike = it->second;
        // Measurement is started before push_back, so each index in stats lines up with the same
        // index in remnants.
        sizing.add(folder);
        remnants.push_back({folder, id, std::move(lookalike), running.count(id) > 0});
    }

    std::vector<Url> urls;
    for (const auto& r : remnants) urls.push_back(r.folder);
    // Each folder's identity comes from the descriptor its measurement opened: a deletion
    // later removes only the object whose size the user was shown.
    const auto stats = sizing.finish();
    // A stop after measuring returns before any item is added to the result.
    if (stopRequested()) return;
    // Read once, so every item's recency is judged against the same instant.
    const std::int64_t clock = now();
    for (std::size_t i = 0; i < remnants.size(); ++i) {
        auto item = std::make_shared<CleanerItem>(
            std::make_shared<fundora::FileUrl>(urls[i], stats[i].size, stats[i].identity));
        item->identifier = remnants[i].id;
        item->reason = format(L(StringTable::library, "FLATPAK_REMNANT_REASON"), {remnants[i].id});
        item->kind = "Flatpak";
        item->lastModified = stats[i].newestModification;
        std::vector<std::string> cautions;
        // What could not be read may have this id installed: never offered as certain.
        if (!unreadableInstallations_.empty())
            cautions.push_back(L(StringTable::library, "CAUTION_FLATPAK_INSTALLATION_UNREADABLE"));
        if (remnants[i].running) cautions.push_back(L(StringTable::library, "CAUTION_FLATPAK_RUNNING"));
        if (remnants[i].lookalike)
            cautions.push_back(format(L(StringTable::library, "CAUTION_SIMILAR_FLATPAK_ID"), {*remnants[i].lookalike}));
        // The collected cautions are combined with the recency test of lastModified against the
        // clock and kRecentSeconds.
        item->caution = leftoverCaution(std::move(cautions), item->lastModified, clock, kRecentSeconds, keep);
        result_->add(std::move(item));
    }
}

}  // namespace purgora
