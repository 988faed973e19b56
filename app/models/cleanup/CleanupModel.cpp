/*
 * Connects a cleanup engine to FindingsModel. A private delegate forwards each engine event to the
 * model's handlers, the engine* overrides pass the base class's commands straight to the engine,
 * and takeSections() turns the engine's categories into sections, each with a symbol chosen by
 * symbolFor().
 */
#include "app/models/cleanup/CleanupModel.h"

#include "app/models/findings/CategorySymbols.h"
#include "purgora/engine/DiskCleaner.h"
#include "purgora/finders/ApplicationStatesFinder.h"
#include "purgora/finders/CrashesFinder.h"
#include "purgora/finders/OldVersionsFinder.h"
#include "purgora/finders/RecycleBinFinder.h"
#include "purgora/finders/UserCacheFinder.h"

namespace relikto {

// The engine holds its delegate weakly: this small object is what it holds, so that a
// destroyed model simply stops receiving events.
class CleanupModel::Delegate final : public purgora::DiskCleanerDelegate {
public:
    // The reference is to the model that owns this delegate through delegate_.
    explicit Delegate(CleanupModel& model) : model_(model) {}
    void didStartSearch() override { model_.searchStarted(); }
    // The result's name is set when it is made and never changed: reading it here, while
    // the worker fills the result's items, touches nothing the worker writes.
    void willSearchCategory(const std::shared_ptr<purgora::CleanerResult>& result) override {
        model_.categorySearched(QString::fromStdString(result->name()));
    }
    void didUpdateProgress(float fraction) override { model_.progressed(fraction); }
    void didUpdateSearchCounts(const purgora::SearchCounts& counts) override { model_.searchCounted(counts); }
    void didFinishSearch() override { model_.searchEnded(); }
    void didStartCleaning() override { model_.cleaningStarted(); }
    void willRemoveItem(const fundora::Url& url) override { model_.removing(url); }
    void didFinishCleaning() override { model_.cleaningEnded(); }

private:
    CleanupModel& model_;
};

// Each model made this way gets an engine of its own.
CleanupModel::CleanupModel(QObject* parent) : CleanupModel(std::make_shared<purgora::DiskCleaner>(), parent) {}

CleanupModel::CleanupModel(std::shared_ptr<purgora::DiskCleaner> engine, QObject* parent)
    : FindingsModel(parent), engine_(std::move(engine)), delegate_(std::make_shared<Delegate>(*this)) {
    // The model holds delegate_, so the delegate the engine points to lives as long as the model.
    engine_->setDelegate(delegate_);
}

// Unhooks the delegate first, so no event reaches a model that is being destroyed.
CleanupModel::~CleanupModel() { engine_->setDelegate({}); }

QString CleanupModel::symbolFor(const purgora::IDiskCleanerCategory& category) {
    const char* general = "folder";
    // The first matching finder type picks the general symbol; any other category keeps "folder".
    // categorySymbol() still prefers an application's own symbol when the category names a listed
    // bundle identifier, e.g. a cache category of a listed browser shows "globe".
    if (dynamic_cast<const purgora::ApplicationStatesFinder*>(&category)) general = "macwindow";
    else if (dynamic_cast<const purgora::CrashesFinder*>(&category)) general = "exclamationmark.triangle.fill";
    else if (dynamic_cast<const purgora::OldVersionsFinder*>(&category)) general = "arrow.down.app.fill";
    else if (dynamic_cast<const purgora::RecycleBinFinder*>(&category)) general = "trash";
    else if (dynamic_cast<const purgora::UserCacheFinder*>(&category)) general = "internaldrive";
    return categorySymbol(category.bundleIdentifier(), general);
}

// These overrides only forward to the engine; FindingsModel decides when to call them.
bool CleanupModel::engineBusy() const { return engine_->isRunning(); }

void CleanupModel::engineStop() { engine_->stop(); }

bool CleanupModel::engineStopped() const { return engine_->lastRunStopped(); }

void CleanupModel::engineStartSearch() { engine_->startSearch(); }

void CleanupModel::engineStartCleaning() { engine_->startCleaning(); }

std::vector<FindingSection> CleanupModel::takeSections() {
    std::vector<FindingSection> sections;
    // Categories are read in the engine's order, so the sections keep that order.
    for (const auto& category : engine_->categories()) {
        const auto& result = category->result();
        // A category that found nothing but passed something over still says so.
        if (result->items.empty() && result->skipped.empty()) continue;
        sections.push_back(makeSection(*result, symbolFor(*category)));
    }
    return sections;
}

// Whatever the engine reports for its last cleaning run.
std::vector<purgora::CleaningFailure> CleanupModel::engineFailures() const { return engine_->lastCleaningFailures(); }

}  // namespace relikto
