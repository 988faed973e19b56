#include "app/models/MainModel.h"

#include "app/models/cleanup/CleanupModel.h"
#include "app/models/leftovers/LeftoversModel.h"
#include "app/models/places/PlacesModel.h"
#include "app/models/privacy/PrivacyModel.h"
#include "fundora/access/FullDiskAccessObserver.h"
#include "fundora/access/SourceAccess.h"
#include "fundora/platform/ProcessContext.h"

namespace relikto {

// The observer holds its delegate weakly: this small object is what it holds, so that
// a destroyed model simply stops receiving events.
class MainModel::ObserverDelegate final : public fundora::FullDiskAccessObserverDelegate {
public:
    explicit ObserverDelegate(MainModel& model) : model_(model) {}
    void fullDiskAccessObserverDidChange(fundora::FullDiskAccessObserver&, fundora::FullDiskAuthStatus) override {
        model_.fullDiskAccessChanged();
    }

private:
    MainModel& model_;
};

MainModel::MainModel(QObject* parent)
    : QObject(parent),
      permissions_(std::make_unique<PermissionsModel>()),
      observerDelegate_(std::make_shared<ObserverDelegate>(*this)),
      // The places after the permissions, as the grants come first.
      leftovers_(std::make_unique<LeftoversModel>()),
      cleanup_(std::make_unique<CleanupModel>()),
      privacy_(std::make_unique<PrivacyModel>()),
      places_(std::make_unique<PlacesModel>(*leftovers_, *cleanup_, *privacy_)) {
    for (PermissionModel* p : {permissions_->user(), permissions_->library(), permissions_->applications()})
        connect(p, &PermissionModel::grantAccepted, this, &MainModel::checkAuthentication);
    // Where Full Disk Access can change while running, the card's re-check counts at once.
    connect(permissions_.get(), &PermissionsModel::hasFullDiskAccessChanged, this, [this] {
        if (!isAuthenticated_) checkAuthentication();
    });
    checkAuthentication();
    if (fundora::needsFolderGrants() && isSonomaOrLater() && !permissions_->hasFullDiskAccess()) {
        fullDiskObserver_ = std::make_shared<fundora::FullDiskAccessObserver>();
        fullDiskObserver_->delegate = observerDelegate_;
        fullDiskObserver_->start(0.5);
    }
}

MainModel::~MainModel() {
    // The observer's timer keeps it alive; end the polling with the model.
    if (fullDiskObserver_) fullDiskObserver_->stop();
    places_.reset();
}

bool MainModel::isSonomaOrLater() const { return fundora::platform::current()->macVersion.major >= 14; }

void MainModel::checkAuthentication() {
    bool outcome = true;
    if (!fundora::needsFolderGrants()) outcome = true;
    else if (isSonomaOrLater() && !permissions_->hasFullDiskAccess()) outcome = false;
    else
        outcome = permissions_->user()->isAuthenticated() && permissions_->library()->isAuthenticated() &&
                  permissions_->applications()->satisfied();
    if (outcome != isAuthenticated_) {
        isAuthenticated_ = outcome;
        places_->setGranted(outcome);
        emit isAuthenticatedChanged();
    }
    if (!isAuthenticated_) return;
    // Nothing is awaited any more, however the last permission came: the polling ends.
    if (fullDiskObserver_) {
        fullDiskObserver_->delegate.reset();
        fullDiskObserver_->stop();
        fullDiskObserver_.reset();
    }
    leftovers_->startSearch();
}

void MainModel::fullDiskAccessChanged() {
    // Where a change counts at once, the observer's answer is taken (and its change
    // checks the grants); on macOS the answer of the start stays until the next start.
    permissions_->recheckFullDiskAccess();
    if (!isAuthenticated_) checkAuthentication();
}

}  // namespace relikto
