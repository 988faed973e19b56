#pragma once
// One run of the remnants finder and the cleaner engine in a command-line process:
// the engine's events are served by a plain run loop on this thread, and progress is
// drawn on standard error when it is a terminal.
#include <memory>
#include <string>
#include <vector>

#include <optional>

#include "fundora/flatpak/FlatpakCatalogue.h"
#include "fundora/platform/MainQueue.h"
#include "purgora/engine/DiskCleaner.h"
#include "purgora/finders/LeftoverNotes.h"
#include "purgora/finders/RemnantsFinder.h"

namespace relikto::cli {

class Session {
public:
    // What the session's engine scans: the remnants finder of the place the process
    // context names, or the library's predefined cleanup categories.
    enum class Categories { remnants, predefined };
    explicit Session(bool showProgress, Categories categories = Categories::remnants);
    ~Session();

    // Runs a search and returns the remnants found that may be deleted; those that may
    // not (CleanerItem::isDeletable) are named on standard error, and so, once per
    // session, are the application bundles that could not be read.
    std::vector<std::shared_ptr<purgora::CleanerItem>> scan();
    // The Flatpak installations the last scan on this computer could not read (their
    // applications may still be installed; every row then carries a caution).
    std::vector<fundora::flatpak::UnreadableInstallation> unreadableInstallations() const;
    // What the finders of this computer noted in the last scan (every kind; see
    // purgora/finders/LeftoverNotes.h); none on a Mac volume.
    std::vector<purgora::LeftoverNote> notes() const;
    // What the keep list left out of the last scan of the remnants.
    const std::vector<purgora::KeptFinding>& kept() const { return finder_->result()->kept; }
    // Whether the last scan found no applications folder on the volume (every remnant
    // then carries a caution).
    bool applicationsFolderMissing() const;
    // The application bundles and folders of the last scan that could not be read.
    std::vector<fundora::Url> unreadableApplications() const;
    // Runs a search and returns every category of the engine, in its order.
    const purgora::CategoryList& searchCategories();
    // With a Trash, clean() moves instead of deleting (see DiskCleaner::setTrash).
    void setTrash(std::optional<fundora::trash::TrashCan> trash) { engine_->setTrash(std::move(trash)); }
    // What the last clean() moved to the Trash.
    const std::vector<fundora::trash::TrashedItem>& trashed() const { return engine_->lastTrashed(); }
    // Deletes the selected remnants of the last scan; returns what could not be deleted.
    std::vector<purgora::CleaningFailure> clean();

private:
    class Progress;
    std::shared_ptr<fundora::platform::RunLoopQueue> loop_;
    std::shared_ptr<Progress> progress_;
    std::shared_ptr<purgora::IDiskCleanerCategory> finder_;
    std::unique_ptr<purgora::DiskCleaner> engine_;
    bool toldUnreadable_ = false;
    bool toldNotes_ = false;
};

}  // namespace relikto::cli
