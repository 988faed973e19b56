/*
 * Runs the disk-cleaning engine for the command line so that each call returns only when its work
 * is done. Session installs a run loop as the main queue and sends engine events to Progress,
 * whose counters scan, searchCategories and clean wait on. scan also names unreadable applications
 * and leftover notes once per session. It then narrows the finder's items to those that may be
 * deleted and names the rest on stderr. Notes and unreadable applications are read from finder_
 * only when it is of the finder type that provides them; otherwise they are empty.
 */
#include "Session.h"

#include <chrono>
#include <algorithm>
#include <cstdio>

#include "Text.h"
#include "fundora/fs/ReadOnlyMount.h"
#include "purgora/finders/RemnantsFinderFor.h"

namespace relikto::cli {

// A delegate that counts finished searches and cleanings and, when `show` is set, draws a one-line
// status on stderr.
class Session::Progress final : public purgora::DiskCleanerDelegate {
public:
    explicit Progress(bool show) : show_(show) {}
    int searches = 0;
    int cleanings = 0;

    void didStartSearch() override { draw("Scanning", 0, ""); }
    void didFinishSearch() override { ++searches; clear(); }
    // The fraction runs from 0 to 1 and is drawn as a whole percent: 0.375 shows as " 37%".
    void didUpdateProgress(float f) override { fraction_ = f; draw(verb_, f, last_); }
    void willRemoveItem(const fundora::Url& url) override { last_ = url.lastPathComponent(); draw(verb_, fraction_, last_); }
    void didStartCleaning() override { verb_ = "Deleting"; fraction_ = 0; draw(verb_, 0, ""); }
    // The verb goes back to "Scanning" and the last name is cleared, so a search after cleaning
    // starts with a fresh line.
    void didFinishCleaning() override { ++cleanings; verb_ = "Scanning"; last_.clear(); clear(); }

private:
    void draw(const std::string& verb, float f, const std::string& name) {
        if (!show_) return;
        std::fprintf(stderr, "\r\033[K%s %3d%% %s", verb.c_str(), static_cast<int>(f * 100), printable(name).c_str());
        std::fflush(stderr);
    }
    void clear() {
        if (!show_) return;
        std::fprintf(stderr, "\r\033[K");
        std::fflush(stderr);
    }
    bool show_;
    float fraction_ = 0;
    std::string verb_ = "Scanning";
    std::string last_;
};

// With Categories::predefined the engine uses its own categories; otherwise it is built on
// finder_, whose result scan() reads.
Session::Session(bool showProgress, Categories categories)
    : loop_(std::make_shared<fundora::platform::RunLoopQueue>()),
      progress_(std::make_shared<Progress>(showProgress)),
      finder_(purgora::remnantsFinderForContext()),
      engine_(categories == Categories::predefined ? std::make_unique<purgora::DiskCleaner>()
                                                   : std::make_unique<purgora::DiskCleaner>(finder_)) {
    fundora::platform::installMainQueue(loop_);
    engine_->setDelegate(progress_);
}

// The engine is released first, ahead of the delegate and finder it was given.
Session::~Session() { engine_.reset(); }

namespace {
// A year, used as "no timeout" for every wait.
constexpr auto kNoLimit = std::chrono::hours(24 * 365);

// Each note once: Flatpak installations under their count, as always; any other text
// once, followed by the places it names.
bool tellNotes(const std::vector<purgora::LeftoverNote>& notes) {
    std::size_t installations = 0;
    // Adding the bool counts one for each Flatpak installation note that failed closed.
    for (const auto& n : notes) installations += n.kind == "Flatpak" && n.failsClosed;
    if (installations > 0) {
        std::fprintf(stderr,
                     "relikto-cli: %zu Flatpak installation%s could not be read: %s applications may still be "
                     "installed, so every row carries a caution\n",
                     installations, installations == 1 ? "" : "s", installations == 1 ? "its" : "their");
        for (const auto& n : notes)
            if (n.kind == "Flatpak" && n.failsClosed)
                std::fprintf(stderr, "  %s (%s): %s\n", printable(n.path).c_str(), printable(n.name).c_str(),
                             printable(n.reason).c_str());
    }
    std::vector<std::string> told;
    for (const auto& n : notes) {
        if (n.kind == "Flatpak" && n.failsClosed) continue;
        // A text repeated across notes is printed once, and every note with that text and a path
        // is listed under it.
        if (std::find(told.begin(), told.end(), n.text) != told.end()) continue;
        told.push_back(n.text);
        std::fprintf(stderr, "relikto-cli: %s\n", printable(n.text).c_str());
        for (const auto& same : notes)
            if (same.text == n.text && !same.path.empty())
                std::fprintf(stderr, "  %s: %s\n", printable(same.path).c_str(), printable(same.reason).c_str());
    }
    // Returns true when any note exists at all. With no notes, a later scan asks again.
    return !notes.empty();
}

bool isBundle(const purgora::CleanerItem& item) {
    // Reads item->url without checking it; scan() calls this only for items that have a file of
    // their own.
    const std::string name = item.url->url.lastPathComponent();
    // A name shorter than four characters cannot end in ".app".
    return name.size() >= 4 && name.compare(name.size() - 4, 4, ".app") == 0;
}
}

std::vector<std::shared_ptr<purgora::CleanerItem>> Session::scan() {
    const int before = progress_->searches;
    engine_->startSearch();
    // The counter snapshot makes the wait end on this search's finish, not an earlier one.
    loop_->runUntil([&] { return progress_->searches > before; }, kNoLimit);
    // An application that could not be read is not silently forgotten: its data may be
    // among the remnants (those whose identifier ends with its name carry a caution).
    const auto macFinder = std::dynamic_pointer_cast<purgora::RemnantsFinder>(finder_);
    // Only a RemnantsFinder reports unreadable applications; any other finder yields none.
    const std::vector<fundora::Url> unreadable = macFinder ? macFinder->unreadableApplications() : std::vector<fundora::Url>{};
    // Named once per Session, however many scans it runs.
    if (!unreadable.empty() && !toldUnreadable_) {
        toldUnreadable_ = true;
        std::fprintf(stderr, "relikto-cli: %zu application%s could not be read: %s data may be listed\n",
                     unreadable.size(), unreadable.size() == 1 ? "" : "s", unreadable.size() == 1 ? "its" : "their");
        for (const auto& bundle : unreadable) std::fprintf(stderr, "  %s\n", printable(bundle.path).c_str());
    }
    // What decides ownership and could not be read is named (its applications may be
    // installed), and so is why a kind of leftover offers nothing.
    if (!toldNotes_) toldNotes_ = tellNotes(notes());
    // Only what the library says may be deleted is offered (never an application
    // bundle, whatever folder it stands in); the rest is named, not hidden.
    // On a read-only mount nothing is deletable, yet everything is shown: the refusal is
    // said once, up front, by the commands.
    const bool readOnly = fundora::fs::readOnlyReason().has_value();
    std::vector<std::shared_ptr<purgora::CleanerItem>> offered;
    // One check object is shared across the loop, so each folder is asked once, not each row.
    fundora::fs::DeletableCheck deletable;  // each folder asked once, not each row
    for (const auto& item : finder_->result()->items) {
        // On a read-only mount every item with a file is offered except application bundles. Items
        // without a file of their own are dropped without a message.
        if (item->url && (item->isDeletable(deletable) || (readOnly && !isBundle(*item)))) {
            offered.push_back(item);
        } else if (item->url) {
            std::fprintf(stderr, "relikto-cli: not offered, cannot be deleted: %s\n",
                         printable(item->url->url.path).c_str());
        }
    }
    return offered;
}

std::vector<fundora::flatpak::UnreadableInstallation> Session::unreadableInstallations() const {
    std::vector<fundora::flatpak::UnreadableInstallation> installations;
    for (const auto& note : notes())
        if (note.kind == "Flatpak" && note.failsClosed) installations.push_back({note.name, note.path, note.reason});
    return installations;
}

std::vector<purgora::LeftoverNote> Session::notes() const {
    const auto* noting = dynamic_cast<const purgora::LeftoverNotes*>(finder_.get());
    return noting ? noting->notes() : std::vector<purgora::LeftoverNote>{};
}

std::vector<fundora::Url> Session::unreadableApplications() const {
    const auto macFinder = std::dynamic_pointer_cast<purgora::RemnantsFinder>(finder_);
    return macFinder ? macFinder->unreadableApplications() : std::vector<fundora::Url>{};
}

bool Session::applicationsFolderMissing() const {
    const auto macFinder = std::dynamic_pointer_cast<purgora::RemnantsFinder>(finder_);
    return macFinder && macFinder->applicationsFolderMissing();
}

const purgora::CategoryList& Session::searchCategories() {
    const int before = progress_->searches;
    engine_->startSearch();
    loop_->runUntil([&] { return progress_->searches > before; }, kNoLimit);
    return engine_->categories();
}

std::vector<purgora::CleaningFailure> Session::clean() {
    const int before = progress_->cleanings;
    engine_->startCleaning();
    loop_->runUntil([&] { return progress_->cleanings > before; }, kNoLimit);
    return engine_->lastCleaningFailures();
}

}  // namespace relikto::cli
