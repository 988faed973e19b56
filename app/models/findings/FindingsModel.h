#pragma once
// What the cleanup and privacy places share beyond what every place is (PlaceModel: runs,
// progress, stop, stale, failures): the sections of the last search, the ticks and the
// selection summary, and the question before deleting. A subclass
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
// - markStale(): a place never searched is left to its first showing.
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

#include "app/models/place/PlaceModel.h"
#include "app/models/findings/FindingListModel.h"
#include "fundora/Url.h"

namespace relikto {

class FindingsModel : public PlaceModel {
    Q_OBJECT
    // The name of the category being searched; "" when none.
    Q_PROPERTY(QString currentCategory READ currentCategory NOTIFY currentCategoryChanged)
    Q_PROPERTY(relikto::FindingListModel* rows READ rows CONSTANT)
    Q_PROPERTY(QString selectionInfo READ selectionInfo NOTIFY selectionChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY selectionChanged)
    // Everything found, each path counted once, and as text.
    Q_PROPERTY(double totalSize READ totalSizeAsDouble NOTIFY totalChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY totalChanged)
    // After "select all" (until the next unselect-all or search): how many findings with a
    // caution it left unticked, as text ("2 with a caution left unticked"); "" otherwise.
    // The footer shared with the leftovers reads it.
    Q_PROPERTY(QString cautionedLeftUntickedText READ cautionedLeftUntickedText NOTIFY cautionedLeftUntickedChanged)
    // What the last search could not read (a database another program holds locked, a
    // damaged file): one {path, reason} map each, so that it is shown, never passed over
    // as if empty.
    Q_PROPERTY(QVariantList unreadable READ unreadable NOTIFY unreadableChanged)
    // The question asked before deleting; "" when none is open.
    Q_PROPERTY(QString confirmationText READ confirmationText NOTIFY confirmationChanged)

public:
    explicit FindingsModel(QObject* parent = nullptr);
    ~FindingsModel() override;

    const QString& currentCategory() const { return currentCategory_; }
    FindingListModel* rows() const { return rows_.get(); }
    const QString& selectionInfo() const { return selectionInfo_; }
    bool hasSelection() const { return hasSelection_; }
    std::uint64_t totalSize() const { return totalSize_; }
    double totalSizeAsDouble() const { return static_cast<double>(totalSize_); }
    QString totalText() const;
    const QString& confirmationText() const { return confirmationText_; }
    QString cautionedLeftUntickedText() const;
    const QVariantList& unreadable() const { return unreadable_; }

    Q_INVOKABLE void startSearch() override;
    Q_INVOKABLE void searchIfNeeded();
    // A category row ticks or unticks its findings; a finding row flips its own tick.
    Q_INVOKABLE void toggleRow(int row);
    Q_INVOKABLE void toggleExpanded(int row);
    Q_INVOKABLE void setAllSelected(bool selected) override;
    Q_INVOKABLE void startCleaning() override;
    Q_INVOKABLE void confirmCleaning();
    Q_INVOKABLE void cancelCleaning();
    Q_INVOKABLE void dismissFailures() { dismissCleaningFailures(); }

signals:
    void currentCategoryChanged();
    void selectionChanged();
    void totalChanged();
    void confirmationChanged();
    void unreadableChanged();
    void cautionedLeftUntickedChanged();
    void confirmationRequested();
    // The sections of a search are in place.
    void searchFinished();
    // A cleaning run ended; its failures are in `failures`.
    void cleaningFinished();

protected:
    // --- what the subclass provides (and PlaceModel's engine hooks) ---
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
    void progressed(float fraction) { setProgress(static_cast<double>(fraction)); }
    void searchEnded();
    void cleaningStarted();
    void cleaningEnded();

private:
    void updateSelection();
    void setConfirmation(const QString& text);

    bool selectedAll_ = false;
    QString currentCategory_;
    std::unique_ptr<FindingListModel> rows_;
    QString selectionInfo_;
    bool hasSelection_ = false;
    std::uint64_t totalSize_ = 0;
    QString confirmationText_;
    QVariantList unreadable_;
};

}  // namespace relikto
