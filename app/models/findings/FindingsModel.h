#pragma once
// What the cleanup and privacy places share: the state of one engine's searches and
// cleaning runs as the window shows them, the sections of the last search, the ticks,
// the selection summary and what the last cleaning run could not delete. A subclass
// owns the engine, forwards its events to the protected handlers below and hands over
// the sections and failures once a run has ended.
//
// - startSearch() asks the engine for a search ("REFRESH"); searchIfNeeded() only when
//   none has finished yet (the place's first showing).
// - startCleaning() ("DELETE_FILES") deletes the ticked findings; when the subclass names
//   ticked findings that need a word first (confirmationItems()), it asks instead:
//   `confirmationText` names them and confirmationRequested() is emitted; then
//   confirmCleaning() deletes and cancelCleaning() drops the question. A change of ticks
//   drops it too, so what is deleted is always what the question named.
// - After every cleaning run the failures are shown (until dismissFailures() or the next
//   run) and a new search starts, so that the rows show what is left.
// - The selection summary counts the ticked findings and their bytes with each path
//   counted once (categories may list the same folder, or a folder and a file in it).
//
// Thread rules: a QObject of the GUI thread; the engine's events arrive through the
// platform main queue. While a run is active ticks are ignored and the engine's results
// are not read: the worker owns them then.
#include <cstdint>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "app/models/findings/FailureListModel.h"
#include "app/models/findings/FindingListModel.h"
#include "fundora/Url.h"

namespace relikto {

class FindingsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSearching READ isSearching NOTIFY isSearchingChanged)
    Q_PROPERTY(bool isCleaning READ isCleaning NOTIFY isCleaningChanged)
    // Whether a search has finished since the model was made.
    Q_PROPERTY(bool hasSearched READ hasSearched NOTIFY hasSearchedChanged)
    // The name of the category being searched; "" when none.
    Q_PROPERTY(QString currentCategory READ currentCategory NOTIFY currentCategoryChanged)
    // The run's progress, 0...1.
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    // Where the entry being deleted right now is on the Mac volume; "" when none.
    Q_PROPERTY(QString file READ file NOTIFY fileChanged)
    Q_PROPERTY(relikto::FindingListModel* rows READ rows CONSTANT)
    Q_PROPERTY(relikto::FailureListModel* failures READ failures CONSTANT)
    Q_PROPERTY(QString selectionInfo READ selectionInfo NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    // Everything found, each path counted once, and as text.
    Q_PROPERTY(double totalSize READ totalSizeAsDouble NOTIFY totalChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalChanged)
    // The failures as the window's failure card reads them (shared with the leftovers):
    // one {path, reason, remaining} map per entry; "remaining" is "" here.
    Q_PROPERTY(QVariantList cleaningFailures READ cleaningFailures NOTIFY failuresChanged)
    Q_PROPERTY(bool hasCleaningFailures READ hasCleaningFailures NOTIFY failuresChanged)
    // After "select all" (until the next unselect-all or search): how many findings with a
    // caution it left unticked, as text ("2 with a caution left unticked"); "" otherwise.
    // The footer shared with the leftovers reads it.
    Q_PROPERTY(QString cautionedLeftUntickedText READ cautionedLeftUntickedText NOTIFY cautionedLeftUntickedChanged)
    // Why nothing can be deleted on this volume (a read-only mount); "" when it can.
    // Taken at construction and after every search; cleaning is refused while set.
    Q_PROPERTY(QString readOnlyReason READ readOnlyReason NOTIFY readOnlyReasonChanged)
    // What the last search could not read (a database another program holds locked, a
    // damaged file): one {path, reason} map each, so that it is shown, never passed over
    // as if empty.
    Q_PROPERTY(QVariantList unreadable READ unreadable NOTIFY unreadableChanged)
    // The question asked before deleting; "" when none is open.
    Q_PROPERTY(QString confirmationText READ confirmationText NOTIFY confirmationChanged)

public:
    explicit FindingsModel(QObject* parent = nullptr);
    ~FindingsModel() override;

    bool isSearching() const { return isSearching_; }
    bool isCleaning() const { return isCleaning_; }
    bool hasSearched() const { return hasSearched_; }
    const QString& currentCategory() const { return currentCategory_; }
    double progress() const { return progress_; }
    QString file() const;
    FindingListModel* rows() const { return rows_.get(); }
    FailureListModel* failures() const { return failures_.get(); }
    const QString& selectionInfo() const { return selectionInfo_; }
    bool hasSelection() const { return hasSelection_; }
    std::uint64_t totalSize() const { return totalSize_; }
    double totalSizeAsDouble() const { return static_cast<double>(totalSize_); }
    QString totalText() const;
    const QString& confirmationText() const { return confirmationText_; }
    QVariantList cleaningFailures() const;
    bool hasCleaningFailures() const { return failures_->count() > 0; }
    QString cautionedLeftUntickedText() const;
    const QString& readOnlyReason() const { return readOnlyReason_; }
    const QVariantList& unreadable() const { return unreadable_; }

    Q_INVOKABLE void startSearch();
    Q_INVOKABLE void searchIfNeeded();
    // Another place changed the disk: a place that has searched searches again at once
    // (after the run under way, if any), so its total follows; until then nothing of
    // its list is deleted. A place never searched is left to its first showing.
    void markStale();
    bool isStale() const { return stale_; }
    // A category row ticks or unticks its findings; a finding row flips its own tick.
    Q_INVOKABLE void toggleRow(int row);
    Q_INVOKABLE void toggleExpanded(int row);
    Q_INVOKABLE void setAllSelected(bool selected);
    Q_INVOKABLE void startCleaning();
    Q_INVOKABLE void confirmCleaning();
    Q_INVOKABLE void cancelCleaning();
    Q_INVOKABLE void dismissFailures();
    Q_INVOKABLE void dismissCleaningFailures() { dismissFailures(); }

signals:
    void isSearchingChanged();
    void isCleaningChanged();
    void hasSearchedChanged();
    void currentCategoryChanged();
    void progressChanged();
    void fileChanged();
    void selectionChanged();
    void totalChanged();
    void confirmationChanged();
    void failuresChanged();
    void readOnlyReasonChanged();
    void unreadableChanged();
    void cautionedLeftUntickedChanged();
    void confirmationRequested();
    // The sections of a search are in place.
    void searchFinished();
    // A cleaning run ended; its failures are in `failures`.
    void cleaningFinished();

protected:
    // --- what the subclass provides ---
    virtual bool engineBusy() const = 0;
    virtual void engineStartSearch() = 0;
    virtual void engineStartCleaning() = 0;
    // The sections of the search that just ended (its results are the main thread's now).
    virtual std::vector<FindingSection> takeSections() = 0;
    virtual std::vector<purgora::CleaningFailure> engineFailures() const = 0;
    // What the finished search could not read: {volume path, reason}; none by default.
    virtual std::vector<std::pair<QString, QString>> engineUnreadable() const { return {}; }
    // The ticked findings to name before deleting; none by default.
    virtual QStringList confirmationItems() const { return {}; }
    // The text of the question for these findings.
    virtual QString confirmationFor(const QStringList& items) const;

    // --- the engine's events, forwarded by the subclass ---
    void searchStarted();
    void categorySearched(const QString& name);
    void progressed(float fraction);
    void searchEnded();
    void cleaningStarted();
    void removing(const fundora::Url& url);
    void cleaningEnded();

private:
    void setFlag(bool& field, bool value, void (FindingsModel::*changed)());
    void updateSelection();
    void setConfirmation(const QString& text);
    void refreshReadOnlyReason();

    bool isSearching_ = false;
    bool isCleaning_ = false;
    bool hasSearched_ = false;
    bool stale_ = false;
    bool selectedAll_ = false;
    QString currentCategory_;
    double progress_ = 0;
    std::optional<fundora::Url> file_;
    std::unique_ptr<FindingListModel> rows_;
    std::unique_ptr<FailureListModel> failures_;
    QString selectionInfo_;
    bool hasSelection_ = false;
    std::uint64_t totalSize_ = 0;
    QString confirmationText_;
    QString readOnlyReason_;
    QVariantList unreadable_;
};

}  // namespace relikto
