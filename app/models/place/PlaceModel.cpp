/*
 * Base state of a place, driven by its subclass's calls in run order. The search calls are
 * searchBegan(), searchCounted() and setProgress(), then searchDone(). The cleaning calls are
 * setCleaningTotal() and cleaningBegan(), then removing() for each entry, then cleaningDone().
 * Flags change through setFlag(), so each signal fires only on a real change. The failures live in
 * the owned FailureListModel, whose resets become failuresChanged().
 */
#include "app/models/place/PlaceModel.h"

#include <QVariantMap>

#include "fundora/IO.h"
#include "fundora/fs/ReadOnlyMount.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/text/Strings.h"
#include "fundora/volumes/VolumeIdentity.h"

namespace relikto {

using fundora::platform::L;
using fundora::platform::StringTable;

PlaceModel::PlaceModel(QObject* parent) : QObject(parent), failures_(std::make_unique<FailureListModel>()) {
    // Every setRows() resets the list, so cleaningFailures and hasCleaningFailures are
    // re-announced through this connection alone.
    connect(failures_.get(), &QAbstractItemModel::modelReset, this, &PlaceModel::failuresChanged);
    refreshReadOnlyReason();
}

PlaceModel::~PlaceModel() = default;

// Writes the flag and emits the given signal through the member pointer only when the value really
// changes.
void PlaceModel::setFlag(bool& field, bool value, void (PlaceModel::*changed)()) {
    if (field == value) return;
    field = value;
    emit(this->*changed)();
}

QString PlaceModel::file() const {
    return file_ ? QString::fromStdString(fundora::platform::current()->volumePath(file_->path)) : QString();
}

QVariantList PlaceModel::cleaningFailures() const {
    QVariantList out;
    for (const auto& row : failures_->rows())
        out.append(QVariantMap{{"path", row.path}, {"reason", row.reason}, {"remaining", row.remaining}});
    return out;
}

void PlaceModel::refreshReadOnlyReason() {
    // A volume gone from its folder is worse than read-only: nothing there is the volume.
    auto reason = fundora::volumes::volumeGone();
    if (reason) reason = "Nothing can be deleted: " + *reason;
    else reason = fundora::fs::readOnlyReason();
    const QString text = reason ? QString::fromStdString(*reason) : QString();
    if (text == readOnlyReason_) return;
    readOnlyReason_ = text;
    emit readOnlyReasonChanged();
}

void PlaceModel::stop() {
    // Ignored with no run or with a stop already asked, so engineStop() is called once until
    // searchDone() or cleaningDone() clears isStopping.
    if (!engineBusy() || isStopping_) return;
    engineStop();
    setFlag(isStopping_, true, &PlaceModel::stoppingChanged);
}

void PlaceModel::markStale() {
    if (!hasListed()) return;  // nothing listed yet: the first search is fresh
    stale_ = true;
    // During a run no search starts here, and stale_ stays true.
    if (!engineBusy()) startSearch();
}

void PlaceModel::dismissCleaningFailures() {
    if (failures_->count() == 0) return;
    failures_->setRows({});
    // Only a cleaning stop note goes with the failures; a stopped search's note stays.
    if (stopped_ == Stopped::cleaning) setStopped(Stopped::none, {});
    failuresDismissed();
}

void PlaceModel::setFailureRows(std::vector<FailureListModel::Row> rows) { failures_->setRows(std::move(rows)); }

void PlaceModel::setStopped(Stopped kind, const QString& text) {
    // The kind is always recorded, but the signal fires only when the text changes.
    stopped_ = kind;
    if (text == stoppedText_) return;
    stoppedText_ = text;
    emit stoppedTextChanged();
}

void PlaceModel::searchCounted(const purgora::SearchCounts& counts) {
    if (counts == searchCounts_) return;
    searchCounts_ = counts;
    emit searchCountsChanged();
}

QString PlaceModel::searchProgressText() const {
    if (searchCounts_.found == 0) return {};
    // "of 1 folder", "of 2 folders"
    const std::string key = std::string(searchCountsKey()) + (searchCounts_.found == 1 ? "_ONE" : "");
    return QString::fromStdString(fundora::platform::format(
        L(StringTable::app, key.c_str()),
        {static_cast<std::int64_t>(searchCounts_.measured), static_cast<std::int64_t>(searchCounts_.found),
         fundora::IO::sizeString(searchCounts_.bytes)}));
}

void PlaceModel::setProgress(double fraction) {
    // There is no equality check, so every call emits progressChanged().
    progress_ = fraction;
    emit progressChanged();
}

// --- runs --------------------------------------------------------------------------

void PlaceModel::searchBegan() {
    stale_ = false;
    // A cleaning stop note survives the search that follows the cleaning run.
    if (stopped_ == Stopped::search) setStopped(Stopped::none, {});
    setProgress(0);
    // Resets the counts to their defaults, emitting only if they were not already at the defaults.
    searchCounted({});
    setFlag(isSearching_, true, &PlaceModel::isSearchingChanged);
}

void PlaceModel::searchDone() {
    // Read before any flag changes, so handlers of the signals below run after the answer is
    // taken.
    const bool stopped = engineStopped();
    setFlag(isStopping_, false, &PlaceModel::stoppingChanged);
    setFlag(isSearching_, false, &PlaceModel::isSearchingChanged);
    setFlag(hasSearched_, true, &PlaceModel::hasSearchedChanged);
    // A search stopped early has listed only part of what there is.
    if (stopped) setStopped(Stopped::search, QString::fromStdString(L(StringTable::app, "SEARCH_STOPPED")));
}

void PlaceModel::setCleaningTotal(int total) {
    if (total == cleaningTotal_) return;
    cleaningTotal_ = total;
    emit cleaningCountChanged();
}

void PlaceModel::cleaningBegan() {
    // Any stop note, of either kind, is cleared when cleaning begins.
    setStopped(Stopped::none, {});
    setProgress(0);
    setFlag(isCleaning_, true, &PlaceModel::isCleaningChanged);
}

void PlaceModel::removing(const fundora::Url& url) {
    file_ = url;
    // Counted when the entry begins, so cleaningDone includes the entry named by file.
    ++cleaningDone_;
    emit cleaningCountChanged();
    emit fileChanged();
}

void PlaceModel::cleaningDone(std::vector<FailureListModel::Row> failures) {
    const bool stopped = engineStopped();
    setFlag(isStopping_, false, &PlaceModel::stoppingChanged);
    // What the stop left is among the failures, each with the engine's reason.
    std::int64_t notReached = 0;
    // For example, 5 failures of which 2 carry kCleaningStopped give notReached == 2, and
    // CLEANING_STOPPED is formatted with 2.
    for (const auto& row : failures)
        if (row.reason == QLatin1String(purgora::kCleaningStopped)) ++notReached;
    setFlag(isCleaning_, false, &PlaceModel::isCleaningChanged);
    // cleaningCountChanged() is emitted only if either counter was non-zero.
    const bool counted = cleaningTotal_ != 0 || cleaningDone_ != 0;
    cleaningTotal_ = cleaningDone_ = 0;
    if (counted) emit cleaningCountChanged();
    if (file_) {
        file_.reset();
        emit fileChanged();
    }
    // Skipped when both the old and new lists are empty, so no reset and no failuresChanged().
    // Otherwise the new list, even an empty one, replaces the old.
    if (!failures.empty() || failures_->count() > 0) failures_->setRows(std::move(failures));
    // Stopped with nothing ticked left unreached: the run did all it was asked.
    if (stopped && notReached > 0)
        setStopped(Stopped::cleaning, QString::fromStdString(fundora::platform::format(
                                          L(StringTable::app, "CLEANING_STOPPED"), {notReached})));
}

}  // namespace relikto
