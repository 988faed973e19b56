#pragma once
// The scan category that finds what removed snaps left behind on this computer: every
// folder directly in ~/snap whose name is not an installed snap instance
// (fundora::snap::SnapCatalogue; "<name>_<key>" for a parallel install), compared byte
// for byte. Hidden folders, files and links are never reported, nor are folders the
// keep list keeps (recorded in the result's `kept` list).
//
// One item per folder, kind "Snap", measured when found, with its reason ("No installed
// snap is named …"; when snapd itself is no longer installed — neither /snap nor
// /var/lib/snapd below the system root — the reason says so and every folder is a
// leftover) and last change, and a caution when anything in it changed within
// kRecentSeconds of the clock (in the future included). When a snapd folder exists but
// could not be read, every item carries a caution, nothing may go by "all", and
// notes() names each such folder.
//
// Inside a sandbox (SandboxMarks: the Flatpak marker file exists, or SNAP is set) the
// host's snaps cannot be seen: nothing is offered and one note says why.
//
// ~/snap is listed beneath the home without following a link in any component (see
// fundora/protection/HomeFolders.h): when it is a link, nothing is listed and a
// diagnostic says so. search() runs on the engine's worker thread and stops between
// its steps when asked; set the clock before a search.
#include <cstdint>
#include <functional>

#include "purgora/engine/IDiskCleanerCategory.h"
#include "purgora/finders/LeftoverNotes.h"

namespace purgora {

class SnapRemnantsFinder final : public IDiskCleanerCategory, public LeftoverNotes {
public:
    SnapRemnantsFinder();

    std::shared_ptr<CleanerResult> result() const override { return result_; }
    std::optional<Image> icon() const override { return icon_; }
    void search() override;
    std::vector<LeftoverNote> notes() const override { return notes_; }

    // ~/snap of the process context's home.
    static Url snapDataFolder();

    static constexpr std::int64_t kRecentSeconds = 24 * 60 * 60;
    // Seconds since 1970; the system clock unless replaced (tests inject one).
    using Clock = std::function<std::int64_t()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    std::int64_t now() const;

private:
    Clock clock_;
    std::optional<Image> icon_;
    std::shared_ptr<CleanerResult> result_;
    std::vector<LeftoverNote> notes_;
};

}  // namespace purgora
