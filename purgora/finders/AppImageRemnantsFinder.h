#pragma once
// The scan category that finds what desktop integration left behind for AppImages
// that no longer exist: per AppImage, its menu entry
// ~/.local/share/applications/appimagekit_<h>-<Name>.desktop, its icons
// ~/.local/share/icons/hicolor/*/apps/appimagekit_<h>_* and its MIME packages
// ~/.local/share/mime/packages/appimagekit_<h>-*.xml, where <h> names the AppImage's
// path (see fundora/appimage/IntegrationHash.h).
//
// A menu entry is judged only when it parses cleanly, its X-AppImage-Identifier is <h>,
// and the AppImage it names (TryExec, else the first word of Exec) is an absolute path
// whose hash is <h>. Its files are one item when nothing stands at that path while the
// path's folder exists (fundora's lstat/stat only: the AppImage itself is never read or
// touched). When the folder is missing too (a removable drive or network folder not
// connected now), the item is left out and counted in leftOutForMissingFolder(), with
// a diagnostic. Entries that are links, FIFOs, devices, larger than 1 MiB or not clean
// desktop entries are skipped (skippedFiles(), with a diagnostic).
//
// The item's `url` is the menu entry; its icons and MIME packages (regular files only)
// are its suburls. Its name is the entry's Name, its identifier the entry's file name
// without ".desktop" (what the keep list matches), its kind "AppImage"; it has a reason
// naming the AppImage and, when anything of it changed within kRecentSeconds of the
// clock, the recency caution. Each file's identity is the one its measurement opened,
// and the menu entry is offered only while that is the file that was parsed.
//
// Every folder is listed beneath the home without following a link (see
// purgora/linux/HomeListing.h). search() runs on the engine's worker thread and stops
// between its steps when asked; set the clock before a search.
#include <cstdint>
#include <functional>
#include <vector>

#include "purgora/engine/IDiskCleanerCategory.h"
#include "purgora/finders/DesktopFiles.h"
#include "purgora/finders/LeftoverNotes.h"

namespace purgora {

class AppImageRemnantsFinder final : public IDiskCleanerCategory, public LeftoverNotes {
public:
    AppImageRemnantsFinder();

    std::shared_ptr<CleanerResult> result() const override { return result_; }
    std::optional<Image> icon() const override { return icon_; }
    void search() override;

    // Read after a search has finished.
    int leftOutForMissingFolder() const { return leftOut_; }
    const std::vector<SkippedFile>& skippedFiles() const { return skipped_; }
    // One note counting the entries left out for a folder that is not there now, and
    // one counting the files skipped; none that fails closed.
    std::vector<LeftoverNote> notes() const override;

    static constexpr std::int64_t kRecentSeconds = 24 * 60 * 60;
    using Clock = std::function<std::int64_t()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }

private:
    Clock clock_;
    std::optional<Image> icon_;
    std::shared_ptr<CleanerResult> result_;
    int leftOut_ = 0;
    std::vector<SkippedFile> skipped_;
};

}  // namespace purgora
