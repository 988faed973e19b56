#pragma once
// What every place of the window (the leftovers, cleanup, privacy) is, whatever its
// engine and its rows: a search and a cleaning run at a time, their progress and Stop,
// whether the rows are out of date, why nothing can be deleted, and what the last
// cleaning run could not delete. A subclass owns the engine and the rows; it calls the
// run events below where its engine's events arrive, and adds what only it has.
//
// - What a person does to any place goes through here, so that a key or a button means
//   the same in each: startSearch() ("REFRESH", Ctrl+R), setAllSelected() ("SELECT_ALL"
//   and "UNSELECT_ALL", Ctrl+A: the place's own rows only), startCleaning()
//   ("DELETE_FILES"), stop(), dismissCleaningFailures().
// - Runs: isSearching / isCleaning are set by searchBegan()/cleaningBegan() and cleared
//   by searchDone()/cleaningDone(); hasSearched once a search has ended. `progress` is
//   the run's fraction (0...1); during cleaning `file` names the entry being deleted and
//   cleaningDone/cleaningTotal count entries begun of those ticked.
// - stop() asks the engine to end the run under way between two items (a search keeps
//   what it found so far; cleaning leaves what it did not reach). Until the run ends
//   `isStopping` is true. A run that ended so leaves `stoppedText`, saying what was done
//   and what was not, until the next run starts; a run that was not stopped leaves "".
// - Failures: the last cleaning run's, in `failures` (one list model for every place)
//   and as a list of maps for the failure card, until dismissed or the next run.
// - Stale: markStale() (another place changed the disk) makes a place that has searched
//   search again at once, after the run under way; until then nothing is deleted. A
//   place says it changed the disk with changedOtherPlaces().
// - Search counts: while a search runs, what its engine counted so far — items found,
//   how many of them are measured, the bytes measured — as numbers (searchFound,
//   searchMeasured) and as one line (searchProgressText, "Measured 120 of 340 folders ·
//   1.2 GB so far"; "" until something is found). Cleared when a search begins; they
//   stay at the last figures once it ends.
// - readOnlyReason: why nothing can be deleted where the place looks (the volume gone,
//   a read-only mount); "" when it can. Taken at construction and after every search.
//
// Thread rules: a QObject of the GUI thread; the engine's events arrive through the
// platform main queue. While a run is active the engine's results belong to its worker.
#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QVariantList>

#include "app/models/place/FailureListModel.h"
#include "fundora/Url.h"
#include "purgora/engine/SearchCounts.h"

namespace relikto {

class PlaceModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(bool isCleaning READ isCleaning NOTIFY isCleaningChanged)
    // Whether a search has finished since the model was made.
    Q_PROPERTY(bool hasSearched READ hasSearched NOTIFY hasSearchedChanged)
    // The run's progress, 0...1.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    // Where the entry being deleted right now is on the volume; "" when none.
    Q_PROPERTY(QString file READ file NOTIFY fileChanged)
    // While cleaning: how many entries the run deletes and how many of them it has begun
    // (the one named by `file` included); both 0 outside a run.
    Q_PROPERTY(int cleaningTotal READ cleaningTotal NOTIFY cleaningCountChanged)
    Q_PROPERTY(int cleaningDone READ cleaningDone NOTIFY cleaningCountChanged)
    // Stop was asked for and the run has not ended yet.
    Q_PROPERTY(bool isStopping READ isStopping NOTIFY stoppingChanged)
    // What the last run, stopped early, did and did not do. A stopped search's note lasts
    // until the next search; a stopped cleaning run's, as its failures do, until the next
    // cleaning run or their dismissal (the search that follows the run keeps it). "" else.
    Q_PROPERTY(QString stoppedText READ stoppedText NOTIFY stoppedTextChanged)
    Q_PROPERTY(relikto::FailureListModel* failures READ failures CONSTANT)
    // The failures as the failure card reads them: one {path, reason, remaining} map each.
    Q_PROPERTY(QVariantList cleaningFailures READ cleaningFailures NOTIFY failuresChanged)
    Q_PROPERTY(bool hasCleaningFailures READ hasCleaningFailures NOTIFY failuresChanged)
    Q_PROPERTY(QString readOnlyReason READ readOnlyReason NOTIFY readOnlyReasonChanged)
    Q_PROPERTY(double searchFound READ searchFound NOTIFY searchCountsChanged)
    Q_PROPERTY(double searchMeasured READ searchMeasured NOTIFY searchCountsChanged)
    Q_PROPERTY(QString searchProgressText READ searchProgressText NOTIFY searchCountsChanged)

public:
    explicit PlaceModel(QObject* parent = nullptr);
    ~PlaceModel() override;

    bool isSearching() const { return isSearching_; }
    bool isCleaning() const { return isCleaning_; }
    bool hasSearched() const { return hasSearched_; }
    bool isBusy() const { return engineBusy(); }
    double progress() const { return progress_; }
    QString file() const;
    const std::optional<fundora::Url>& fileUrl() const { return file_; }
    int cleaningTotal() const { return cleaningTotal_; }
    int cleaningDone() const { return cleaningDone_; }
    bool isStopping() const { return isStopping_; }
    const QString& stoppedText() const { return stoppedText_; }
    FailureListModel* failures() const { return failures_.get(); }
    QVariantList cleaningFailures() const;
    bool hasCleaningFailures() const { return failures_->count() > 0; }
    const QString& readOnlyReason() const { return readOnlyReason_; }
    bool isStale() const { return stale_; }
    const purgora::SearchCounts& searchCounts() const { return searchCounts_; }
    double searchFound() const { return static_cast<double>(searchCounts_.found); }
    double searchMeasured() const { return static_cast<double>(searchCounts_.measured); }
    QString searchProgressText() const;

    // Ends the run under way between two items; nothing when none is.
    Q_INVOKABLE void stop();
    Q_INVOKABLE void dismissCleaningFailures();
    Q_INVOKABLE virtual void startSearch() = 0;
    // Ticks the rows shown that "Select All" ticks (never a cautioned one), or unticks
    // them; ignored during a run.
    Q_INVOKABLE virtual void setAllSelected(bool selected) = 0;
    // Deletes what is ticked; nothing during a run, while the rows are out of date or
    // while readOnlyReason says why not.
    Q_INVOKABLE virtual void startCleaning() = 0;
    // Another place changed the disk (see above).
    void markStale();
    // Whether this place lists anything a change elsewhere could make out of date.
    virtual bool hasListed() const { return hasSearched_ || isSearching_; }

signals:
    void isSearchingChanged();
    void isCleaningChanged();
    void hasSearchedChanged();
    void progressChanged();
    void fileChanged();
    void cleaningCountChanged();
    void stoppingChanged();
    void stoppedTextChanged();
    void failuresChanged();
    void readOnlyReasonChanged();
    void searchCountsChanged();
    // This place changed what other places list (a deletion ended; the leftovers also:
    // something kept or no longer kept, a run undone): they are out of date now.
    void changedOtherPlaces();

protected:
    // --- what the subclass provides ---
    virtual bool engineBusy() const = 0;
    virtual void engineStop() = 0;
    // Whether the run that just ended was cut short by stop().
    virtual bool engineStopped() const = 0;
    // The failures were dismissed: rows that showed them show them no more.
    virtual void failuresDismissed() {}

    // --- the run events, called by the subclass where its engine's events arrive ---
    void searchBegan();
    // Clears isSearching and sets hasSearched; the stop note follows the engine.
    void searchDone();
    // How many entries the cleaning run about to start deletes (before it starts).
    void setCleaningTotal(int total);
    void cleaningBegan();
    void removing(const fundora::Url& url);
    // Clears isCleaning and the current entry; `failures` replace the last run's.
    void cleaningDone(std::vector<FailureListModel::Row> failures);
    void setProgress(double fraction);
    // The engine's latest search counts.
    void searchCounted(const purgora::SearchCounts& counts);
    // What the place's counted items are called in searchProgressText: the app string
    // table's key of a pattern "… %d of %d … %@ …" (measured, found, bytes).
    virtual const char* searchCountsKey() const { return "SEARCH_PROGRESS_ITEMS"; }
    void refreshReadOnlyReason();
    // Replaces the failures without a run (the leftovers measure what is left).
    void setFailureRows(std::vector<FailureListModel::Row> rows);
    // stale_ is cleared by searchBegan().
    bool stale_ = false;

private:
    void setFlag(bool& field, bool value, void (PlaceModel::*changed)());
    enum class Stopped { none, search, cleaning };
    void setStopped(Stopped kind, const QString& text);

    bool isSearching_ = false;
    bool isCleaning_ = false;
    bool hasSearched_ = false;
    bool isStopping_ = false;
    double progress_ = 0;
    std::optional<fundora::Url> file_;
    int cleaningTotal_ = 0;
    int cleaningDone_ = 0;
    QString stoppedText_;
    Stopped stopped_ = Stopped::none;
    QString readOnlyReason_;
    purgora::SearchCounts searchCounts_;
    std::unique_ptr<FailureListModel> failures_;
};

}  // namespace relikto
