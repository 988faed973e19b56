#include "app/models/MainModel.h"

#include <algorithm>

#include "app/models/AppStrings.h"
#include "app/models/ImageSource.h"
#include "fundora/Finder.h"
#include "fundora/IO.h"
#include "fundora/access/FullDiskAccessObserver.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/platform/Strings.h"
#include "fundora/platform/UserDefaults.h"
#include "app/models/SettingsModel.h"
#include "purgora/engine/DiskCleaner.h"
#include "fundora/access/SourceAccess.h"
#include "fundora/fs/ReadOnlyMount.h"
#include "purgora/finders/RemnantsFinderFor.h"

namespace relikto {

// The engine and the observer hold their delegates weakly: this small object is what
// they hold, so that a destroyed model simply stops receiving events.
class MainModel::Delegates final : public purgora::DiskCleanerDelegate, public fundora::FullDiskAccessObserverDelegate {
public:
    explicit Delegates(MainModel& model) : model_(model) {}

    void didStartSearch() override { model_.didStartSearch(); }
    void didFinishSearch() override { model_.didFinishSearch(); }
    void willRemoveItem(const fundora::Url& url) override { model_.willRemoveItem(url); }
    void didStartCleaning() override { model_.didStartCleaning(); }
    void didFinishCleaning() override { model_.didFinishCleaning(); }
    void fullDiskAccessObserverDidChange(fundora::FullDiskAccessObserver&, fundora::FullDiskAuthStatus) override {
        model_.fullDiskAccessChanged();
    }

private:
    MainModel& model_;
};

MainModel::MainModel(QObject* parent)
    : QObject(parent),
      remnantsFinder_(purgora::remnantsFinderForContext()),
      permissions_(std::make_unique<PermissionsModel>()),
      results_(std::make_unique<ResultListModel>()),
      delegates_(std::make_shared<Delegates>(*this)) {
    // The engine after the permissions, as the grants come first.
    cleaner_ = std::make_shared<purgora::DiskCleaner>(remnantsFinder_);
    cleaner_->setDelegate(delegates_);
    refreshCategoryIcon();
    for (PermissionModel* p : {permissions_->user(), permissions_->library(), permissions_->applications()})
        connect(p, &PermissionModel::grantAccepted, this, &MainModel::checkAuthentication);
    refreshReadOnlyReason();
    checkAuthentication();
    if (fundora::needsFolderGrants() && isSonomaOrLater() && !permissions_->hasFullDiskAccess()) {
        fullDiskObserver_ = std::make_shared<fundora::FullDiskAccessObserver>();
        fullDiskObserver_->delegate = delegates_;
        fullDiskObserver_->start(0.5);
    }
}

MainModel::~MainModel() {
    // The observer's timer keeps it alive; end the polling with the model.
    if (fullDiskObserver_) fullDiskObserver_->stop();
    results_->setRows({});
}

bool MainModel::isSonomaOrLater() const { return fundora::platform::current()->macVersion.major >= 14; }

// Shown on the cleaning screen: where the item is on the Mac volume.
QString MainModel::file() const {
    return file_ ? QString::fromStdString(fundora::platform::current()->volumePath(file_->path)) : QString();
}

void MainModel::refreshCategoryIcon() {
    if (engineBusy()) return;
    const auto& categories = cleaner_->categories();
    const QString icon = categories.empty() ? QString() : imageSource(categories.front()->icon());
    if (icon == categoryIcon_) return;
    categoryIcon_ = icon;
    emit categoryIconChanged();
}

void MainModel::setFlag(bool& field, bool value, void (MainModel::*changed)()) {
    if (field == value) return;
    field = value;
    emit(this->*changed)();
}

bool MainModel::engineBusy() const { return cleaner_->isRunning(); }

void MainModel::refreshReadOnlyReason() {
    const auto reason = fundora::fs::readOnlyReason();
    const QString text = reason ? QString::fromStdString(*reason) : QString();
    if (text == readOnlyReason_) return;
    readOnlyReason_ = text;
    emit readOnlyReasonChanged();
}

void MainModel::checkAuthentication() {
    bool outcome = true;
    if (!fundora::needsFolderGrants()) outcome = true;
    else if (isSonomaOrLater() && !permissions_->hasFullDiskAccess()) outcome = false;
    else
        outcome = permissions_->user()->isAuthenticated() && permissions_->library()->isAuthenticated() &&
                  permissions_->applications()->isAuthenticated();
    setFlag(isAuthenticated_, outcome, &MainModel::isAuthenticatedChanged);
    if (isAuthenticated_) cleaner_->startSearch();
}

void MainModel::startSearch() { cleaner_->startSearch(); }

void MainModel::startCleaning() {
    // Nothing can go on a read-only mount; the window says so instead of offering Delete.
    if (!readOnlyReason_.isEmpty()) return;
    cleaner_->startCleaning();
}

void MainModel::reveal(ResultModel* row) const {
    if (row && row->item()->url) fundora::Finder::reveal(row->item()->url->url);
}

// --- search ---------------------------------------------------------------------

void MainModel::didStartSearch() {
    results_->setRows({});
    allResults_.clear();
    setFlag(isSearching_, true, &MainModel::isSearchingChanged);
}

void MainModel::didFinishSearch() {
    // A search started after this one ended fills the result now; its own events follow.
    if (engineBusy()) return;
    refreshReadOnlyReason();
    const auto& items = remnantsFinder_->result()->items;
    allResults_.reserve(items.size());
    for (const auto& item : items) allResults_.push_back(std::make_unique<ResultModel>(item));
    updateSelection();
    setFlag(isSearching_, false, &MainModel::isSearchingChanged);
    filter(QString());
    const auto stored = fundora::platform::UserDefaults::standard()->integer(SettingsKeys::sortBy);
    sortResults(stored == 0 ? SortBy::size : SortBy::name);
    refreshCategoryIcon();
    emit searchFinished();
}

void MainModel::showRows(std::vector<ResultModel*> rows) { results_->setRows(std::move(rows)); }

void MainModel::filter(const QString& text) {
    setFlag(isFiltering_, !text.isEmpty(), &MainModel::isFilteringChanged);
    std::vector<ResultModel*> rows;
    rows.reserve(allResults_.size());
    if (text.isEmpty()) {
        for (const auto& row : allResults_) rows.push_back(row.get());
    } else {
        const QString needle = text.toLower();
        for (const auto& row : allResults_)
            if (row->lowerName().contains(needle)) rows.push_back(row.get());
    }
    showRows(std::move(rows));
}

void MainModel::sortResults(SortBy by) {
    std::vector<ResultModel*> rows = results_->rows();
    if (by == SortBy::size)
        std::stable_sort(rows.begin(), rows.end(), [](const ResultModel* a, const ResultModel* b) {
            return a->size() > b->size();
        });
    else
        std::stable_sort(rows.begin(), rows.end(), [](const ResultModel* a, const ResultModel* b) {
            return a->sortKey() < b->sortKey();
        });
    showRows(std::move(rows));
}

void MainModel::sortResults(int by) {
    if (auto sort = sortByFromRaw(by)) sortResults(*sort);
}

// --- selection --------------------------------------------------------------------

void MainModel::updateSelection() {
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
    setFlag(hasSelection_, any, &MainModel::hasSelectionChanged);
}

void MainModel::toggleSelection(ResultModel& row) {
    if (engineBusy()) return;
    row.setSelected(!row.isSelected());
    row.item()->selected = !row.item()->selected;
    results_->selectionChanged(row);
    updateSelection();
}

void MainModel::toggleSelection(ResultModel* row) {
    if (row) toggleSelection(*row);
}

void MainModel::toggleSelectionAt(int visibleIndex) { toggleSelection(results_->at(visibleIndex)); }

void MainModel::setAllSelected(bool selected) {
    if (engineBusy()) return;
    for (ResultModel* row : results_->rows()) {
        row->setSelected(selected);
        row->item()->selected = selected;
    }
    results_->allSelectionsChanged();
    updateSelection();
}

// --- cleaning ---------------------------------------------------------------------

void MainModel::didStartCleaning() { setFlag(isCleaning_, true, &MainModel::isCleaningChanged); }

void MainModel::willRemoveItem(const fundora::Url& url) {
    file_ = url;
    emit fileChanged();
}

void MainModel::didFinishCleaning() {
    setFlag(isCleaning_, false, &MainModel::isCleaningChanged);
    if (file_) {
        file_.reset();
        emit fileChanged();
    }
    refreshCategoryIcon();
    emit cleaningFinished();
    cleaner_->startSearch();
}

void MainModel::fullDiskAccessChanged() {
    checkAuthentication();
    if (isAuthenticated_ && fullDiskObserver_) {
        fullDiskObserver_->delegate.reset();
        fullDiskObserver_->stop();
        fullDiskObserver_.reset();
    }
}

}  // namespace relikto
