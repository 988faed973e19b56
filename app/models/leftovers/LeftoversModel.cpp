#include "app/models/leftovers/LeftoversModel.h"

#include <algorithm>

#include "app/models/AppStrings.h"
#include "app/models/ImageSource.h"
#include "fundora/Finder.h"
#include "fundora/IO.h"
#include "fundora/Path.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/text/Strings.h"
#include "fundora/settings/UserDefaults.h"
#include "app/models/SettingsModel.h"
#include "purgora/engine/DiskCleaner.h"
#include "fundora/fs/ReadOnlyMount.h"
#include "fundora/volumes/VolumeIdentity.h"
#include "purgora/finders/RemnantsFinderFor.h"
#include "purgora/finders/LeftoverNotes.h"
#include "purgora/finders/RemnantsFinder.h"
#include "fundora/trash/TrashCan.h"

namespace relikto {
namespace {

// An engine's reason names the host path of what it could not delete
// ("<root>/Users/ann/Library/Caches/x/f: Permission denied"): a person reads it as the
// place on the Mac volume.
QString volumeText(const std::string& reason) {
    auto context = fundora::platform::current();
    const auto colon = reason.rfind(": ");
    if (colon == std::string::npos || reason.empty() || reason.front() != '/')
        return QString::fromStdString(reason);
    return QString::fromStdString(context->volumePath(reason.substr(0, colon)) + reason.substr(colon));
}

}  // namespace

// The engine holds its delegate weakly: this small object is what it holds, so that a
// destroyed model simply stops receiving events.
class LeftoversModel::Delegate final : public purgora::DiskCleanerDelegate {
public:
    explicit Delegate(LeftoversModel& model) : model_(model) {}

    void didStartSearch() override { model_.didStartSearch(); }
    void didFinishSearch() override { model_.didFinishSearch(); }
    void willRemoveItem(const fundora::Url& url) override { model_.willRemoveItem(url); }
    void didUpdateProgress(float fraction) override { model_.setProgress(static_cast<double>(fraction)); }
    void didUpdateSearchCounts(const purgora::SearchCounts& counts) override { model_.searchCounted(counts); }
    void didStartCleaning() override { model_.didStartCleaning(); }
    void didFinishCleaning() override { model_.didFinishCleaning(); }

private:
    LeftoversModel& model_;
};

LeftoversModel::LeftoversModel(QObject* parent)
    : PlaceModel(parent),
      remnantsFinder_(purgora::remnantsFinderForContext()),
      results_(std::make_unique<ResultListModel>()),
      delegate_(std::make_shared<Delegate>(*this)) {
    cleaner_ = std::make_shared<purgora::DiskCleaner>(remnantsFinder_);
    cleaner_->setDelegate(delegate_);
    // Taken once: every search runs the finder again, also after a clean emptied the list.
    categoryIcon_ = imageSource(remnantsFinder_->icon());
}

LeftoversModel::~LeftoversModel() { results_->setRows({}); }

void LeftoversModel::setFlag(bool& field, bool value, void (LeftoversModel::*changed)()) {
    if (field == value) return;
    field = value;
    emit(this->*changed)();
}

bool LeftoversModel::engineBusy() const { return cleaner_->isRunning(); }

void LeftoversModel::engineStop() { cleaner_->stop(); }

bool LeftoversModel::engineStopped() const { return cleaner_->lastRunStopped(); }

void LeftoversModel::refreshUnreadableApplications() {
    // Only the Mac catalogue reads bundles; another source's finder has none to report.
    std::vector<fundora::Url> unreadable;
    if (const auto* finder = dynamic_cast<const purgora::RemnantsFinder*>(remnantsFinder_.get()))
        unreadable = finder->unreadableApplications();
    QString note;
    QStringList paths;
    if (!unreadable.empty()) {
        note = QString::fromStdString(fundora::platform::format(
            fundora::platform::L(fundora::platform::StringTable::app,
                                 unreadable.size() == 1 ? "UNREADABLE_APPLICATION" : "UNREADABLE_APPLICATIONS"),
            {static_cast<std::int64_t>(unreadable.size())}));
        const auto context = fundora::platform::current();
        for (const auto& url : unreadable) paths << QString::fromStdString(context->volumePath(url.path));
    }
    // This computer's finders: a Flatpak installation or a snapd folder that could not
    // be read, or why a kind offers nothing (each said once, the places it names listed).
    if (const auto* noting = dynamic_cast<const purgora::LeftoverNotes*>(remnantsFinder_.get())) {
        const auto notes = noting->notes();
        QStringList texts;
        std::int64_t installations = 0;
        for (const auto& n : notes) installations += n.kind == "Flatpak" && n.failsClosed;
        if (installations > 0)
            texts << QString::fromStdString(fundora::platform::format(
                fundora::platform::L(fundora::platform::StringTable::app, installations == 1
                                                                              ? "UNREADABLE_FLATPAK_INSTALLATION"
                                                                              : "UNREADABLE_FLATPAK_INSTALLATIONS"),
                {installations}));
        for (const auto& n : notes) {
            const QString text = QString::fromStdString(n.text);
            if (!(n.kind == "Flatpak" && n.failsClosed) && !texts.contains(text)) texts << text;
            if (!n.path.empty()) paths << QString::fromStdString(n.path + ": " + n.reason);
        }
        if (!texts.isEmpty()) note = texts.join(QLatin1Char('\n'));
    }
    const QString joined = paths.join(QLatin1Char('\n'));
    if (note == unreadableApplicationsNote_ && joined == unreadableApplicationsPaths_) return;
    unreadableApplicationsNote_ = note;
    unreadableApplicationsPaths_ = joined;
    emit unreadableApplicationsChanged();
}

void LeftoversModel::startSearch() {
    searchAsked_ = true;
    cleaner_->startSearch();
}

void LeftoversModel::startCleaning() {
    // Nothing can go on a read-only mount; the window says so instead of offering Delete.
    if (!readOnlyReason().isEmpty()) return;
    // Rows another place made out of date are never deleted: they are being searched again.
    if (stale_) return;
    if (!engineBusy() && !cleaner_->categories().empty())
        setCleaningTotal(static_cast<int>(cleaner_->categories().front()->result()->selectedCount()));
    // What the previous run moved can be undone until this one starts.
    if (!engineBusy()) {
        undo_->runStarted();
        const bool toTrash = fundora::platform::UserDefaults::standard()->integer(SettingsKeys::whenDeleting) ==
                             rawValue(WhenDeleting::moveToTrash);
        cleaner_->setTrash(toTrash ? std::optional(fundora::trash::TrashCan::forCurrentHome()) : std::nullopt);
    }
    cleaner_->startCleaning();
}

void LeftoversModel::alwaysKeep(ResultModel* row) {
    if (!row || engineBusy()) return;
    std::shared_ptr<purgora::CleanerItem> item = row->item();
    if (!item->url) return;
    const std::string identifier = item->identifier.empty() ? item->url->url.lastPathComponent() : item->identifier;
    if (!keep_->keep(identifier)) return;
    emit changedOtherPlaces();
    // Later: the row's own menu is still on the stack.
    QMetaObject::invokeMethod(this, [this, item, identifier] { dropKept(item, identifier); }, Qt::QueuedConnection);
}

void LeftoversModel::dropKept(const std::shared_ptr<purgora::CleanerItem>& item, const std::string& identifier) {
    // During a run, or once another search replaced the item, that search leaves it out.
    if (engineBusy()) return;
    auto& items = remnantsFinder_->result()->items;
    auto found = std::find(items.begin(), items.end(), item);
    if (found == items.end()) return;
    item->selected = false;
    items.erase(found);
    std::vector<ResultModel*> rows = results_->rows();
    std::erase_if(rows, [&](const ResultModel* r) { return r->item() == item; });
    showRows(std::move(rows));
    std::erase_if(allResults_, [&](const auto& r) { return r->item() == item; });
    indexRows();
    keep_->keptOut({identifier, identifier, item->url->url});
    updateSelection();
}

QString LeftoversModel::cleaningTitle() const {
    return QString::fromStdString(fundora::platform::L(fundora::platform::StringTable::app,
                                                       cleaner_->trash() ? "MOVING_TO_TRASH" : "CLEANING"));
}

void LeftoversModel::stopKeeping(const QString& entry) {
    if (!keep_->stopKeeping(entry)) return;
    emit changedOtherPlaces();
    if (!engineBusy()) cleaner_->startSearch();
}

void LeftoversModel::undoLastRun() {
    if (engineBusy()) return;
    if (!undo_->undo()) return;
    emit changedOtherPlaces();
    cleaner_->startSearch();
}

QString LeftoversModel::deleteQuestion() const {
    if (engineBusy() || cleaner_->categories().empty()) return {};
    const auto& result = cleaner_->categories().front()->result();
    const auto count = static_cast<std::int64_t>(result->selectedCount());
    const bool toTrash = fundora::platform::UserDefaults::standard()->integer(SettingsKeys::whenDeleting) ==
                         rawValue(WhenDeleting::moveToTrash);
    const char* key = toTrash ? (count == 1 ? "MOVE_QUESTION_ONE" : "MOVE_QUESTION")
                              : (count == 1 ? "DELETE_QUESTION_ONE" : "DELETE_QUESTION");
    return QString::fromStdString(fundora::platform::format(
        fundora::platform::L(fundora::platform::StringTable::app, key),
        {count, fundora::IO::sizeString(result->selectedSize())}));
}

void LeftoversModel::reveal(ResultModel* row) const {
    if (row && row->item()->url) fundora::Finder::reveal(row->item()->url->url);
}

// --- search ---------------------------------------------------------------------

void LeftoversModel::didStartSearch() {
    results_->setRows({});
    // The rows go here; the items behind them, which the engine has let go of already,
    // on the release queue's thread.
    std::vector<std::shared_ptr<const void>> items;
    items.reserve(allResults_.size());
    for (const auto& row : allResults_) items.push_back(row->item());
    allResults_.clear();
    released_.release(std::move(items));
    indexRows();
    selectedAll_ = false;
    updateCautionedLeftUnticked();
    searchBegan();
}

void LeftoversModel::didFinishSearch() {
    // A search started after this one ended fills the result now; its own events follow.
    if (engineBusy()) return;
    refreshReadOnlyReason();
    refreshUnreadableApplications();
    const auto& items = remnantsFinder_->result()->items;
    forgetOwnChanges(items);
    allResults_.reserve(items.size());
    for (const auto& item : items) {
        // An application is never offered, whatever folder it stands in.
        if (item->url && fundora::Path::isApplicationBundle(item->url->url)) continue;
        allResults_.push_back(std::make_unique<ResultModel>(item));
    }
    indexRows();
    markLeftBehind();
    // The kinds found, in the finders' order; a filter by a kind no longer found ends.
    std::vector<std::string> found;
    for (const auto& row : allResults_) {
        const std::string& kind = row->keys().kind();
        if (!kind.empty() && std::find(found.begin(), found.end(), kind) == found.end()) found.push_back(kind);
    }
    QStringList kinds;
    for (const auto& kind : found) kinds << QString::fromStdString(kind);
    if (!kinds.contains(kindFilter_)) kindFilter_.clear();
    if (kinds != kinds_) kinds_ = std::move(kinds);
    emit kindsChanged();
    // The stored order as the picker shows it: what is no order is size.
    const auto stored = fundora::platform::UserDefaults::standard()->integer(SettingsKeys::sortBy);
    sortBy_ = sortByFromRaw(stored).value_or(SortBy::size);
    // The search field keeps its text across searches: the new rows follow it.
    filter(filterText_);
    updateSelection();
    keep_->searchFinished(remnantsFinder_->result()->kept);
    searchDone();
    emit searchFinished();
    // Marked out of date while this search ran: it may have read before the change.
    if (stale_) cleaner_->startSearch();
}

void LeftoversModel::showRows(std::vector<ResultModel*> rows) {
    results_->setRows(std::move(rows));
    updateCautionedLeftUnticked();
}

void LeftoversModel::filter(const QString& text) {
    filterText_ = text;
    setFlag(isFiltering_, !text.isEmpty(), &LeftoversModel::isFilteringChanged);
    showRows(arrangedRows());
}

void LeftoversModel::filterKind(const QString& kind) {
    if (kind == kindFilter_) return;
    kindFilter_ = kind;
    emit kindsChanged();
    filter(filterText_);
}

void LeftoversModel::sortResults(SortBy by) {
    sortBy_ = by;
    showRows(arrangedRows());
}

// Every change of allResults_ is followed by this: the index points into its rows.
void LeftoversModel::indexRows() {
    std::vector<const rows::RowKeys*> keys;
    keys.reserve(allResults_.size());
    for (const auto& row : allResults_) keys.push_back(&row->keys());
    rowIndex_ = rows::RowIndex(std::move(keys));
}

// The rows the filter shows, in the chosen order (see rows/RowOrder.h).
std::vector<ResultModel*> LeftoversModel::arrangedRows() const {
    const rows::RowFilter filter(filterText_.toStdString(), kindFilter_.toStdString());
    const std::vector<std::size_t> order = rowIndex_.arrange(filter, sortBy_);
    std::vector<ResultModel*> shown;
    shown.reserve(order.size());
    for (std::size_t i : order) shown.push_back(allResults_[i].get());
    return shown;
}

void LeftoversModel::sortResults(int by) {
    if (auto sort = sortByFromRaw(by)) sortResults(*sort);
}

// --- selection --------------------------------------------------------------------

void LeftoversModel::updateSelection() {
    if (engineBusy()) return;
    const auto& categories = cleaner_->categories();
    if (categories.empty()) return;
    const auto& result = categories.front()->result();
    const std::string text = fundora::platform::format(
        fundora::platform::L(fundora::platform::StringTable::app, "SELECTED_FILES"),
        {std::int64_t{result->selectedCount()}, fundora::IO::sizeString(result->selectedSize())});
    const QString info = QString::fromStdString(text);
    if (info != selectionInfo_) {
        selectionInfo_ = info;
        emit selectionInfoChanged();
    }
    const auto& visible = results_->rows();
    const bool any = std::any_of(visible.begin(), visible.end(), [](const ResultModel* r) { return r->isSelected(); });
    setFlag(hasSelection_, any, &LeftoversModel::hasSelectionChanged);
    updateCautionedLeftUnticked();
}

void LeftoversModel::toggleSelection(ResultModel& row) {
    if (engineBusy()) return;
    row.setSelected(!row.isSelected());
    row.item()->selected = !row.item()->selected;
    results_->selectionChanged(row);
    updateSelection();
}

void LeftoversModel::toggleSelection(ResultModel* row) {
    if (row) toggleSelection(*row);
}

void LeftoversModel::toggleSelectionAt(int visibleIndex) { toggleSelection(results_->at(visibleIndex)); }

void LeftoversModel::setAllSelected(bool selected) {
    if (engineBusy()) return;
    for (ResultModel* row : results_->rows()) {
        // A row with a caution is ticked only by itself, as `clean --all` leaves it out.
        if (selected && row->isCautioned()) continue;
        row->setSelected(selected);
        row->item()->selected = selected;
    }
    selectedAll_ = selected;
    results_->allSelectionsChanged();
    updateSelection();
}

void LeftoversModel::updateCautionedLeftUnticked() {
    int count = 0;
    if (selectedAll_)
        for (const ResultModel* row : results_->rows())
            if (row->isCautioned() && !row->isSelected()) ++count;
    if (count == cautionedLeftUnticked_) return;
    cautionedLeftUnticked_ = count;
    emit cautionedLeftUntickedChanged();
}

QString LeftoversModel::cautionedLeftUntickedText() const {
    if (cautionedLeftUnticked_ == 0) return {};
    return QString::fromStdString(fundora::platform::format(
        fundora::platform::L(fundora::platform::StringTable::app, "CAUTIONED_LEFT_UNTICKED"),
        {std::int64_t{cautionedLeftUnticked_}}));
}

// --- cleaning ---------------------------------------------------------------------

void LeftoversModel::didStartCleaning() { cleaningBegan(); }

void LeftoversModel::willRemoveItem(const fundora::Url& url) { removing(url); }

void LeftoversModel::didFinishCleaning() {
    // This run's failures replace the last run's; they are measured after the rescan.
    std::vector<LeftBehind> left;
    const QString recent =
        QString::fromStdString(fundora::platform::L(fundora::platform::StringTable::library, "CAUTION_RECENTLY_CHANGED"));
    for (const auto& failure : cleaner_->lastCleaningFailures()) {
        bool wasRecent = false;
        for (const auto& row : allResults_)
            if (row->item()->url && row->item()->url->url.path == failure.url.path)
                wasRecent = row->caution().contains(recent);
        left.push_back({failure.url, volumeText(failure.reason), std::nullopt, wasRecent});
    }
    leftBehind_ = std::move(left);
    cleaningDone(failureRows());
    undo_->runFinished(cleaner_->trash() ? cleaner_->lastTrashed() : std::vector<fundora::trash::TrashedItem>{});
    emit cleaningFinished();
    emit changedOtherPlaces();
    cleaner_->startSearch();
}

// A deletion that failed part-way changed the folder it worked in: that change is this
// application's own, not a sign that another application uses the folder. The recent
// caution is taken off what the last run left, unless its row had it before the run.
void LeftoversModel::forgetOwnChanges(const std::vector<std::shared_ptr<purgora::CleanerItem>>& items) const {
    if (leftBehind_.empty()) return;
    const std::string recent = fundora::platform::L(fundora::platform::StringTable::library, "CAUTION_RECENTLY_CHANGED");
    for (const auto& item : items) {
        if (!item->url || !item->caution) continue;
        const auto left = std::find_if(leftBehind_.begin(), leftBehind_.end(),
                                       [&](const LeftBehind& l) { return l.url.path == item->url->url.path; });
        if (left == leftBehind_.end() || left->wasRecent) continue;
        // Cautions are joined with ". "; the others stay as they were.
        std::string kept;
        std::size_t start = 0;
        const std::string& text = *item->caution;
        while (start <= text.size()) {
            std::size_t end = text.find(". ", start);
            if (end == std::string::npos) end = text.size();
            const std::string part = text.substr(start, end - start);
            if (part != recent) kept += (kept.empty() ? "" : ". ") + part;
            start = end + 2;
        }
        if (kept.empty()) item->caution.reset();
        else item->caution = kept;
    }
}

// The rows of what the last run left say why; what is left is measured by the search
// that listed them, else here.
void LeftoversModel::markLeftBehind() {
    if (leftBehind_.empty()) return;
    for (auto& left : leftBehind_) {
        const ResultModel* found = nullptr;
        for (const auto& row : allResults_) {
            const auto& item = *row->item();
            const bool same = (item.url && item.url->url.path == left.url.path) ||
                              std::any_of(item.suburls.begin(), item.suburls.end(),
                                          [&](const auto& sub) { return sub->url.path == left.url.path; });
            if (!same) continue;
            row->setFailure(QString::fromStdString(fundora::platform::format(
                fundora::platform::L(fundora::platform::StringTable::app, "CLEANING_FAILURE_ROW"),
                {left.reason.toStdString()})));
            found = row.get();
            break;
        }
        if (!left.remaining) left.remaining = found ? found->size() : fundora::Path::itemSize(left.url);
    }
    setFailureRows(failureRows());
}

std::vector<FailureListModel::Row> LeftoversModel::failureRows() const {
    std::vector<FailureListModel::Row> rows;
    auto context = fundora::platform::current();
    for (const auto& left : leftBehind_)
        rows.push_back({QString::fromStdString(context->volumePath(left.url.path)), left.reason,
                        left.remaining ? QString::fromStdString(fundora::platform::format(
                                             fundora::platform::L(fundora::platform::StringTable::app,
                                                                  "CLEANING_FAILURE_LEFT"),
                                             {fundora::IO::sizeString(*left.remaining)}))
                                       : QString()});
    return rows;
}

void LeftoversModel::failuresDismissed() {
    leftBehind_.clear();
    for (const auto& row : allResults_) row->setFailure(QString());
    results_->allFailuresChanged();
}

}  // namespace relikto
