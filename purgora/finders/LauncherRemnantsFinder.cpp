/*
 * Searches two launcher folders for entries whose program judgeLauncher finds gone, and offers
 * each as an item. search() reads the desktop files, making the Flatpak and snap questions once
 * per search. It then judges every file, drops what the keep list keeps out, and measures all
 * survivors in one call. It adds an item only when the measured identity still matches the parsed
 * one. skipped_ gathers every file not offered, from reading or from that final check, and notes()
 * reports its count. Each step ends early once a stop is requested.
 */
#include "purgora/finders/LauncherRemnantsFinder.h"


#include "fundora/Path.h"
#include "fundora/platform/Diagnostics.h"
#include "fundora/text/Strings.h"
#include "purgora/finders/LauncherOwner.h"
#include "purgora/finders/LeftoverCaution.h"
#include "purgora/keep/KeepFilter.h"
#include "purgora/linux/HomeListing.h"

namespace purgora {
namespace {

using fundora::Url;
using fundora::platform::format;
using fundora::platform::L;
using fundora::platform::StringTable;

// One gone launcher: the read file, its verdict, and whether it came from the autostart folder.
struct Remnant {
    DesktopFileRead file;
    LauncherVerdict verdict;
    bool loginItem = false;
};

std::string reasonFor(const Remnant& r) {
    // Only gone verdicts become remnants, and those always carry an owner, so the last branch
    // words program owners.
    const char* key = r.verdict.owner == LauncherVerdict::Owner::flatpak ? "LAUNCHER_REASON_FLATPAK"
                      : r.verdict.owner == LauncherVerdict::Owner::snap  ? "LAUNCHER_REASON_SNAP"
                                                                         : "LAUNCHER_REASON_PROGRAM";
    std::string reason = format(L(StringTable::library, key), {r.verdict.subject});
    // A login item's reason is wrapped inside the login-item text, not replaced by it.
    return r.loginItem ? format(L(StringTable::library, "LOGIN_ITEM_REASON"), {reason}) : reason;
}

}  // namespace

LauncherRemnantsFinder::LauncherRemnantsFinder()
    : icon_(fundora::Path::icon(desktop::homeFolder({".local", "share", "applications"}).path)),
      result_(std::make_shared<CleanerResult>(L(StringTable::library, "LAUNCHER_REMNANTS"), icon_,
                                              L(StringTable::library, "LAUNCHER_REMNANTS_FINDER_DESC"), std::nullopt,
                                              std::nullopt)) {}

void LauncherRemnantsFinder::search() {
    // Cleared first so a repeated search does not add to the previous one; both reads below append
    // to it.
    skipped_.clear();
    const auto menuEntries = readDesktopFiles(
        desktop::homeFolder({".local", "share", "applications"}),
        [](const std::string& name) { return name.rfind("appimagekit_", 0) != 0; }, skipped_);
    const auto loginItems = readDesktopFiles(desktop::homeFolder({".config", "autostart"}), {}, skipped_);
    if (stopRequested()) return;

    LauncherQuestions ask;
    // Each question is built once here, so a catalogue is read once per search. An empty source
    // gives an empty question, which judgeLauncher treats as unknown.
    ask.flatpak = flatpak_ ? flatpak_() : PresenceQuestion{};
    ask.snap = snap_ ? snap_() : PresenceQuestion{};
    if (stopRequested()) return;

    const KeepFilter keep = KeepFilter::stored();
    std::vector<Remnant> remnants;
    auto judge = [&](const std::vector<DesktopFileRead>& files, bool loginItem) {
        for (const auto& file : files) {
            LauncherVerdict verdict = judgeLauncher(file.entry, ask);
            if (!verdict.gone) continue;
            // A program owner's subject is a path, so only the file stem is offered to the keep
            // list.
            const bool named = verdict.owner != LauncherVerdict::Owner::program;
            if (keep.keepsOut(named ? std::initializer_list<std::string>{file.stem, verdict.subject}
                                    : std::initializer_list<std::string>{file.stem},
                              file.url, *result_))
                continue;
            remnants.push_back({file, std::move(verdict), loginItem});
        }
    };
    judge(menuEntries, false);
    judge(loginItems, true);

    std::vector<Url> urls;
    for (const auto& r : remnants) urls.push_back(r.file.url);
    // One small file each, measured in one go once judged: counted as one step.
    countFound(remnants.size());
    const auto stats = fundora::Path::itemStats(urls, stopToken());
    if (stopRequested()) return;
    std::uint64_t bytes = 0;
    for (const auto& s : stats) bytes += s.size;
    countMeasured(remnants.size(), bytes);
    const std::int64_t clock = leftoverClock(clock_);
    for (std::size_t i = 0; i < remnants.size(); ++i) {
        const auto& r = remnants[i];
        // stats is read by the same index as urls. A file replaced between reading and measuring
        // has another identity and is skipped rather than offered.
        if (stats[i].identity != r.file.identity) {
            fundora::platform::diagnostic("Skipped \"" + r.file.url.path + "\": it changed while it was read");
            skipped_.push_back({r.file.url, "changed while it was read"});
            continue;
        }
        auto item = std::make_shared<CleanerItem>(
            std::make_shared<fundora::FileUrl>(r.file.url, stats[i].size, stats[i].identity));
        const auto name = r.file.entry.string("Name");
        // An empty or missing Name falls back to the file stem.
        item->setName(name && !name->empty() ? *name : r.file.stem);
        item->identifier = r.file.stem;
        item->reason = reasonFor(r);
        item->kind = "Launcher";
        item->lastModified = stats[i].newestModification;
        // Launchers have no cautions of their own, so only recency and the keep list can add one.
        item->caution = leftoverCaution({}, item->lastModified, clock, kRecentSeconds, keep);
        result_->add(std::move(item));
    }
}

std::vector<LeftoverNote> LauncherRemnantsFinder::notes() const {
    std::vector<LeftoverNote> notes;
    // At most one note, and never failsClosed: an owner that cannot be told keeps its launcher out
    // instead.
    if (!skipped_.empty()) {
        LeftoverNote note;
        note.kind = "Launcher";
        note.text = format(L(StringTable::library, "DESKTOP_FILES_SKIPPED_NOTE"), {std::to_string(skipped_.size())});
        notes.push_back(std::move(note));
    }
    return notes;
}

}  // namespace purgora
