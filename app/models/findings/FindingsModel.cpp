/*
 * Carries a place's findings through search, ticking and cleaning, for a subclass that owns the
 * engine. The engine's events arrive in searchStarted, searchEnded, cleaningStarted and
 * cleaningEnded. The end of a search is where the sections, the unreadable list and the total are
 * taken over. The end of a cleaning run always starts a new search. Every change of ticks passes
 * through updateSelection, which also drops any open question, so the question always matches what
 * is ticked.
 */
#include "app/models/findings/FindingsModel.h"

#include <QVariantMap>

#include "app/models/AppStrings.h"
#include "fundora/IO.h"
#include "fundora/fs/ReadOnlyMount.h"
#include "fundora/volumes/VolumeIdentity.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/text/Strings.h"

namespace relikto {

using fundora::platform::L;
using fundora::platform::StringTable;

FindingsModel::FindingsModel(QObject* parent) : PlaceModel(parent), rows_(std::make_unique<FindingListModel>()) {
    // Computes the summary for the empty list at once, so selectionInfo holds its zero-count text
    // before any search.
    updateSelection();
}

FindingsModel::~FindingsModel() = default;

QString FindingsModel::totalText() const { return QString::fromStdString(fundora::IO::sizeString(totalSize_)); }

void FindingsModel::startSearch() {
    setConfirmation({});
    engineStartSearch();
}

void FindingsModel::searchIfNeeded() {
    // Only a first search is started here; once one has finished, later showings keep the results
    // as they are.
    if (!hasSearched() && !isSearching() && !engineBusy()) startSearch();
}

// --- ticks --------------------------------------------------------------------------

void FindingsModel::toggleRow(int row) {
    // Ticks write the items' selected flags, which the worker owns during a run, so they are
    // refused while the engine is busy.
    if (engineBusy()) return;
    rows_->toggle(row);
    updateSelection();
}

// Showing or hiding rows changes no ticks, so it needs neither the busy check nor a new summary.
void FindingsModel::toggleExpanded(int row) { rows_->toggleExpanded(row); }

void FindingsModel::setAllSelected(bool selected) {
    if (engineBusy()) return;
    rows_->setAllSelected(selected);
    // Remembered only for cautionedLeftUntickedText; unselecting all clears it again.
    selectedAll_ = selected;
    updateSelection();
}

QString FindingsModel::cautionedLeftUntickedText() const {
    std::int64_t n = 0;
    // Counts only after select all. It counts cautioned findings still unticked when asked, so
    // ticking one by hand afterwards lowers the count.
    if (selectedAll_)
        for (const auto& section : rows_->sections())
            for (const auto& finding : section.findings)
                if (!finding.caution.isEmpty() && !finding.selected) ++n;
    if (n == 0) return {};
    return QString::fromStdString(fundora::platform::format(L(StringTable::app, "CAUTIONED_LEFT_UNTICKED"), {n}));
}

void FindingsModel::updateSelection() {
    // A question names what was ticked when it was asked: a change of ticks drops it.
    setConfirmation({});
    // Emitted on every tick change, since the cautioned count can change while the summary below
    // stays the same.
    emit cautionedLeftUntickedChanged();
    const std::string text =
        fundora::platform::format(L(StringTable::app, "SELECTED_FILES"),
                                  {std::int64_t{rows_->selectedCount()}, fundora::IO::sizeString(rows_->selectedSize())});
    const QString info = QString::fromStdString(text);
    const bool any = rows_->selectedCount() > 0;
    // selectionChanged is emitted only when the text or the flag differs from before.
    if (info == selectionInfo_ && any == hasSelection_) return;
    selectionInfo_ = info;
    hasSelection_ = any;
    emit selectionChanged();
}

// --- cleaning -------------------------------------------------------------------------

QString FindingsModel::confirmationFor(const QStringList& items) const {
    return QString::fromStdString(
        fundora::platform::format(L(StringTable::app, "CONFIRM_DELETE_INFO"), {items.join(QStringLiteral(", ")).toStdString()}));
}

void FindingsModel::setConfirmation(const QString& text) {
    if (text == confirmationText_) return;
    confirmationText_ = text;
    emit confirmationChanged();
}

void FindingsModel::startCleaning() {
    // Refuses while busy, while the results are out of date, with nothing ticked, or on a
    // read-only place. The cleaning total is the ticked count at this moment.
    if (engineBusy() || stale_ || !hasSelection_ || !readOnlyReason().isEmpty()) return;
    setCleaningTotal(static_cast<int>(rows_->selectedCount()));
    const QStringList named = confirmationItems();
    // No finding needs naming, so deleting starts without a question.
    if (named.isEmpty()) {
        engineStartCleaning();
        return;
    }
    setConfirmation(confirmationFor(named));
    emit confirmationRequested();
}

void FindingsModel::confirmCleaning() {
    // Without an open question there is nothing to confirm. The question is dropped before the
    // checks, so a refused confirmation closes it too.
    if (confirmationText_.isEmpty()) return;
    setConfirmation({});
    // Busy, stale and read-only are checked again, since any of them may have changed while the
    // question was open.
    if (!readOnlyReason().isEmpty() || engineBusy() || stale_) return;
    setCleaningTotal(static_cast<int>(rows_->selectedCount()));
    engineStartCleaning();
}

void FindingsModel::cancelCleaning() { setConfirmation({}); }

// --- the engine's events ---------------------------------------------------------------

void FindingsModel::searchStarted() {
    setConfirmation({});
    // Empties the rows at once, so no finding of the last search can be ticked while the worker
    // owns its items.
    rows_->setSections({});
    searchBegan();
    updateSelection();
}

void FindingsModel::categorySearched(const QString& name) {
    if (name == currentCategory_) return;
    currentCategory_ = name;
    emit currentCategoryChanged();
}

void FindingsModel::searchEnded() {
    // A run started after this one ended fills the sections now; its own events follow.
    if (engineBusy()) return;
    rows_->setSections(takeSections());
    // A new set of sections starts without select all, so the cautioned count stays empty until it
    // is chosen again.
    selectedAll_ = false;
    refreshReadOnlyReason();
    QVariantList unreadable;
    // Each {path, reason} pair becomes a map for QML; the property's signal fires only when the
    // list differs.
    for (const auto& [path, reason] : engineUnreadable())
        unreadable.append(QVariantMap{{"path", path}, {"reason", reason}});
    if (unreadable != unreadable_) {
        unreadable_ = std::move(unreadable);
        emit unreadableChanged();
    }
    const std::uint64_t total = rows_->totalSize();
    if (total != totalSize_) {
        totalSize_ = total;
        emit totalChanged();
    }
    // Clears the current category through its own handler, which emits only if it was set.
    categorySearched({});
    searchDone();
    updateSelection();
    emit searchFinished();
    // Marked out of date while this search ran: it may have read before the change.
    if (stale_) startSearch();
}

void FindingsModel::cleaningStarted() {
    // The previous run's failures are hidden as soon as a new cleaning run begins.
    dismissCleaningFailures();
    cleaningBegan();
}

void FindingsModel::cleaningEnded() {
    // The failures are handed over first, then a search always follows, so the rows show only what
    // is left.
    cleaningDone(FailureListModel::rowsOf(engineFailures()));
    emit cleaningFinished();
    emit changedOtherPlaces();
    startSearch();
}

}  // namespace relikto
