#pragma once
// The scan category that finds launchers whose program is provably gone: desktop
// entries directly in ~/.local/share/applications (menu entries) and ~/.config/autostart
// (login items), judged by judgeLauncher (LauncherOwner.h): a Flatpak application no
// installation has, a snap that is not installed, an absolute program path that is gone
// while its folder is there. The appimagekit_* menu entries are left to
// AppImageRemnantsFinder. Entries that are links, FIFOs, devices, larger than 1 MiB or
// not clean desktop entries are skipped (skippedFiles(), with a diagnostic).
//
// One item per file: its `url` the file, its name the entry's Name (else the file name),
// its identifier the file name without ".desktop", its kind "Launcher", a reason naming
// what it starts (prefixed for a login item), and the recency caution when the file
// changed within kRecentSeconds of the clock. The keep list is asked for the
// identifier and, for a Flatpak application or a snap, its id or name. The file is
// offered only while the object measured is the one that was parsed.
//
// Whether a Flatpak application or a snap is installed is asked of questions made at
// the start of each search: flatpakPresence() and defaultSnapPresence() unless others
// are set (tests, or another catalogue). An answer of "unknown" never offers a file.
//
// search() runs on the engine's worker thread and stops between its steps when asked;
// set the clock and the questions before a search.
#include <cstdint>
#include <functional>
#include <vector>

#include "purgora/engine/IDiskCleanerCategory.h"
#include "purgora/finders/DesktopFiles.h"
#include "purgora/finders/LeftoverNotes.h"
#include "purgora/finders/OwnerPresence.h"

namespace purgora {

class LauncherRemnantsFinder final : public IDiskCleanerCategory, public LeftoverNotes {
public:
    LauncherRemnantsFinder();

    std::shared_ptr<CleanerResult> result() const override { return result_; }
    std::optional<Image> icon() const override { return icon_; }
    void search() override;

    // Read after a search has finished.
    const std::vector<SkippedFile>& skippedFiles() const { return skipped_; }
    // One note counting the files skipped; none that fails closed (an owner that
    // cannot be told keeps its launcher out of the rows instead).
    std::vector<LeftoverNote> notes() const override;

    // Each makes the question one search asks.
    using PresenceSource = std::function<PresenceQuestion()>;
    void setFlatpakPresence(PresenceSource source) { flatpak_ = std::move(source); }
    void setSnapPresence(PresenceSource source) { snap_ = std::move(source); }

    static constexpr std::int64_t kRecentSeconds = 24 * 60 * 60;
    using Clock = std::function<std::int64_t()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    Clock clock_;
    PresenceSource flatpak_ = flatpakPresence;
    PresenceSource snap_ = defaultSnapPresence;
    std::optional<Image> icon_;
    std::shared_ptr<CleanerResult> result_;
    std::vector<SkippedFile> skipped_;
};

}  // namespace purgora
