#pragma once
// The leftovers place: runs the remnants search and the cleaning on its engine and keeps
// the rows of the last search. What every place is (runs, progress, stop, stale,
// failures, the read-only reason) is PlaceModel's; this is what the leftovers add: the
// rows with their cautions, the name and kind filters and the sort order, the keep
// list, deleting or moving to the Trash, and undo. When it may first search is the
// application's decision (MainModel starts it once the grants are complete).
//
// - Construction: the remnants finder of the place the process context names and an
//   engine with the finder as its only category and this model as its delegate. No
//   search starts before startSearch().
// - allResults holds the rows of the last search in delivery order (never an
//   application bundle, see Path::isApplicationBundle); `results` the
//   visible rows: filtered by name and by kind (on this computer: `kinds` lists the
//   kinds of the last search, `kindFilter` the one shown, "" for all) and in the chosen
//   sort order, which a change of the filter keeps. Every search applies the last filter text to its new rows and sorts
//   them by the stored order (size when the stored value is no order). A row in both
//   is one object.
// - Selection: a row's check mark and its item's `selected` flag change together;
//   `selectionInfo` counts every selected item of the category, `hasSelection` looks
//   at the visible rows only. Selecting all ticks the visible rows without a caution;
//   a cautioned row is ticked only by itself, and until the next unselect-all or
//   search `cautionedLeftUnticked` counts the visible cautioned rows left unticked.
// - What a cleaning run could not delete is kept (`cleaningFailures`: where, why, how
//   much is left, measured from the rescan that follows) until dismissed or replaced
//   by the next run's; while kept, the rows of those items carry the reason too.
// - categoryIcon is the remnants finder's icon, whatever the engine's categories are
//   between runs.
//
// Thread rules: a QObject of the GUI thread; everything runs there. Engine events
// arrive through the platform main queue (install QtMainQueue). While a search or
// cleaning run is active, selection changes are ignored and the engine's categories
// are not read: the worker owns them then.
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QVariantList>

#include "app/models/ResultListModel.h"
#include "app/models/SortBy.h"
#include "app/models/leftovers/KeepModel.h"
#include "app/models/leftovers/UndoModel.h"
#include "app/models/place/PlaceModel.h"
#include "app/models/rows/ReleaseQueue.h"
#include "app/models/rows/RowOrder.h"
#include "fundora/Url.h"

namespace purgora {
class DiskCleaner;
class IDiskCleanerCategory;
}  // namespace purgora

namespace relikto {

class LeftoversModel : public PlaceModel {
    Q_OBJECT
    Q_PROPERTY(bool isFiltering READ isFiltering NOTIFY isFilteringChanged)
    Q_PROPERTY(QStringList kinds READ kinds NOTIFY kindsChanged)
    Q_PROPERTY(QString kindFilter READ kindFilter NOTIFY kindsChanged)
    // The visible rows, as a list model (the object is constant, its rows change).
    Q_PROPERTY(relikto::ResultListModel* results READ results CONSTANT)
    Q_PROPERTY(QString selectionInfo READ selectionInfo NOTIFY selectionInfoChanged)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY hasSelectionChanged)
    // The icon of the engine's first category as an image URL; "" when it has none.
    Q_PROPERTY(QString categoryIcon READ categoryIcon NOTIFY categoryIconChanged)
    // After "SELECT_ALL": visible rows with a caution it left unticked, and the footer's
    // text saying so ("" when none).
    Q_PROPERTY(int cautionedLeftUnticked READ cautionedLeftUnticked NOTIFY cautionedLeftUntickedChanged)
    Q_PROPERTY(QString cautionedLeftUntickedText READ cautionedLeftUntickedText NOTIFY cautionedLeftUntickedChanged)
    // After a search: how many applications could not be read (their data may be among
    // the rows) and where they are, one volume path a line (shown on request and to a
    // screen reader); empty when all could be read.
    Q_PROPERTY(QString unreadableApplicationsNote READ unreadableApplicationsNote NOTIFY unreadableApplicationsChanged)
    Q_PROPERTY(QString unreadableApplicationsPaths READ unreadableApplicationsPaths NOTIFY unreadableApplicationsChanged)
    // The keep list as the results show it (kept-out count, entries).
    Q_PROPERTY(relikto::KeepModel* keeping READ keeping CONSTANT)
    // Undo of the last run that moved items to the Trash.
    Q_PROPERTY(relikto::UndoModel* undo READ undoModel CONSTANT)
    // What the cleaning screen says the run does: "CLEANING", or "MOVING_TO_TRASH".
    Q_PROPERTY(QString cleaningTitle READ cleaningTitle NOTIFY isCleaningChanged)

public:
    explicit LeftoversModel(QObject* parent = nullptr);
    ~LeftoversModel() override;

    const std::vector<std::unique_ptr<ResultModel>>& allResults() const { return allResults_; }
    // The remnants category of the place the process context names.
    const std::shared_ptr<purgora::IDiskCleanerCategory>& remnantsFinder() const { return remnantsFinder_; }
    const std::shared_ptr<purgora::DiskCleaner>& cleaner() const { return cleaner_; }

    bool isFiltering() const { return isFiltering_; }
    ResultListModel* results() const { return results_.get(); }
    const QString& selectionInfo() const { return selectionInfo_; }
    bool hasSelection() const { return hasSelection_; }
    const QString& categoryIcon() const { return categoryIcon_; }
    const QString& unreadableApplicationsNote() const { return unreadableApplicationsNote_; }
    const QString& unreadableApplicationsPaths() const { return unreadableApplicationsPaths_; }
    SortBy sortOrder() const { return sortBy_; }
    const QString& filterText() const { return filterText_; }
    const QStringList& kinds() const { return kinds_; }
    const QString& kindFilter() const { return kindFilter_; }
    int cautionedLeftUnticked() const { return cautionedLeftUnticked_; }
    QString cautionedLeftUntickedText() const;

    // Something the last cleaning run could not delete.
    struct LeftBehind {
        fundora::Url url;
        QString reason;                          // as the engine gave it, paths on the Mac volume
        std::optional<std::uint64_t> remaining;  // bytes still there, once measured
        // Whether its row had the recent-change caution before the run: if not, a
        // recent change seen afterwards is this run's own doing and earns no caution.
        bool wasRecent = false;
    };
    const std::vector<LeftBehind>& leftBehind() const { return leftBehind_; }

    Q_INVOKABLE void filter(const QString& text);
    // Shows only the rows of this kind ("" all), with the name filter applied too; kept
    // across searches while the kind is still found.
    Q_INVOKABLE void filterKind(const QString& kind);
    void sortResults(SortBy by);
    // Raw value of a sort order (0 size, 1 name); other values are ignored.
    Q_INVOKABLE void sortResults(int by);
    Q_INVOKABLE void updateSelection();
    void toggleSelection(ResultModel& row);
    Q_INVOKABLE void toggleSelection(relikto::ResultModel* row);
    // The row at this place of the visible list.
    Q_INVOKABLE void toggleSelectionAt(int visibleIndex);
    Q_INVOKABLE void setAllSelected(bool selected) override;
    // Whether a search was asked for: until then a change elsewhere (markStale) makes
    // nothing out of date here.
    bool hasListed() const override { return searchAsked_; }
    // The engine's searches and cleaning runs ("REFRESH", "DELETE_FILES"). Cleaning does
    // nothing on a read-only volume or while the rows are out of date; it deletes, or
    // moves to the Trash as "When deleting" says.
    Q_INVOKABLE void startSearch() override;
    Q_INVOKABLE void startCleaning() override;
    // What deleting the selection means, as a question: "Delete 3 items, 1.2 GB?" for
    // every selected item of the category (what startCleaning() deletes); "" while a run
    // is active.
    Q_INVOKABLE QString deleteQuestion() const;
    // Shows the row's item in the file manager ("SHOW_IN_FINDER", the size button).
    Q_INVOKABLE void reveal(relikto::ResultModel* row) const;
    // "Always Keep": puts the row's identifier (its folder name when it has none) on the
    // keep list and takes the row out of the results; nothing changes when the list
    // could not be saved (keeping.error says why). Ignored during a run.
    Q_INVOKABLE void alwaysKeep(relikto::ResultModel* row);
    // Stops keeping an entry of the keep list and searches again, so what it kept shows.
    Q_INVOKABLE void stopKeeping(const QString& entry);
    // Puts back what the last run moved to the Trash, then searches again.
    Q_INVOKABLE void undoLastRun();
    KeepModel* keeping() const { return keep_.get(); }
    UndoModel* undoModel() const { return undo_.get(); }
    QString cleaningTitle() const;

signals:
    void isFilteringChanged();
    void kindsChanged();
    void selectionInfoChanged();
    void hasSelectionChanged();
    void categoryIconChanged();
    void unreadableApplicationsChanged();
    void cautionedLeftUntickedChanged();
    // The rows of a search are in place (after sorting).
    void searchFinished();
    void cleaningFinished();

protected:
    bool engineBusy() const override;
    void engineStop() override;
    bool engineStopped() const override;
    // The leftovers count folders.
    const char* searchCountsKey() const override { return "SEARCH_PROGRESS_FOLDERS"; }
    void failuresDismissed() override;

private:
    class Delegate;
    friend class Delegate;

    void didStartSearch();
    void didFinishSearch();
    void willRemoveItem(const fundora::Url& url);
    void didStartCleaning();
    void didFinishCleaning();

    void setFlag(bool& field, bool value, void (LeftoversModel::*changed)());
    void showRows(std::vector<ResultModel*> rows);
    void indexRows();
    std::vector<ResultModel*> arrangedRows() const;
    void refreshUnreadableApplications();
    // The failure card's rows: what was left behind, measured once the rescan has.
    std::vector<FailureListModel::Row> failureRows() const;
    void updateCautionedLeftUnticked();
    void markLeftBehind();
    void forgetOwnChanges(const std::vector<std::shared_ptr<purgora::CleanerItem>>& items) const;
    void dropKept(const std::shared_ptr<purgora::CleanerItem>& item, const std::string& identifier);

    // Where the last search's items go when a search starts (see rows/ReleaseQueue.h).
    rows::ReleaseQueue released_;
    std::vector<std::unique_ptr<ResultModel>> allResults_;
    rows::RowIndex rowIndex_;  // over allResults_
    std::shared_ptr<purgora::IDiskCleanerCategory> remnantsFinder_;
    std::shared_ptr<purgora::DiskCleaner> cleaner_;
    bool isFiltering_ = false;
    bool searchAsked_ = false;
    std::unique_ptr<ResultListModel> results_;
    QString selectionInfo_;
    bool hasSelection_ = false;
    QString unreadableApplicationsNote_;
    QString unreadableApplicationsPaths_;
    QString categoryIcon_;
    SortBy sortBy_ = SortBy::size;
    QString filterText_;
    QStringList kinds_;
    QString kindFilter_;
    bool selectedAll_ = false;  // the last selection of all was "SELECT_ALL"
    int cautionedLeftUnticked_ = 0;
    std::vector<LeftBehind> leftBehind_;
    std::unique_ptr<KeepModel> keep_ = std::make_unique<KeepModel>();
    std::unique_ptr<UndoModel> undo_ = std::make_unique<UndoModel>();
    std::shared_ptr<Delegate> delegate_;
};

}  // namespace relikto
