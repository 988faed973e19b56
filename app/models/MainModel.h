#pragma once
// The application's model: decides when scanning may begin and owns the three places
// (the leftovers, cleanup, privacy) with the list that chooses among them. Everything a
// place does is the place's own (app/models/place/PlaceModel.h and its subclasses);
// this holds only what belongs to the application: the grants and Full Disk Access.
//
// - Construction: the permissions (grants restored, Full Disk Access probed once), the
//   three places and the places list; then checkAuthentication(), and on macOS 14 and
//   later, while Full Disk Access is missing, an observer polling every 0.5 s.
// - checkAuthentication(): macOS 14+: Full Disk Access first; then the user,
//   library and applications grants; this computer needs none of them (see
//   fundora/access/SourceAccess.h). Every pass that finds them complete starts a
//   leftovers search and lets the place shown search if it never has. A change of Full
//   Disk Access seen while running (the observer, the card's re-check) runs it again
//   where such a change counts at once; the observer stops once authenticated.
//
// Thread rules: a QObject of the GUI thread; everything runs there. Observer and
// engine events arrive through the platform main queue (install QtMainQueue).
#include <memory>

#include <QObject>

#include "app/models/PermissionsModel.h"

namespace fundora {
class FullDiskAccessObserver;
}

namespace relikto {

class LeftoversModel;
class CleanupModel;
class PrivacyModel;
class PlacesModel;

class MainModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY isAuthenticatedChanged)
    Q_PROPERTY(relikto::PermissionsModel* permissions READ permissions CONSTANT)
    // Whether this macOS version is 14 or later (the window's size limits, the fourth card).
    Q_PROPERTY(bool isSonomaOrLater READ isSonomaOrLater CONSTANT)

public:
    explicit MainModel(QObject* parent = nullptr);
    ~MainModel() override;

    bool isAuthenticated() const { return isAuthenticated_; }
    PermissionsModel* permissions() const { return permissions_.get(); }
    bool isSonomaOrLater() const;
    const std::shared_ptr<fundora::FullDiskAccessObserver>& fullDiskObserver() const { return fullDiskObserver_; }

    LeftoversModel& leftovers() const { return *leftovers_; }
    CleanupModel& cleanup() const { return *cleanup_; }
    PrivacyModel& privacy() const { return *privacy_; }
    PlacesModel& places() const { return *places_; }

    Q_INVOKABLE void checkAuthentication();

signals:
    void isAuthenticatedChanged();

private:
    class ObserverDelegate;
    friend class ObserverDelegate;

    void fullDiskAccessChanged();

    std::unique_ptr<PermissionsModel> permissions_;
    bool isAuthenticated_ = false;
    std::shared_ptr<fundora::FullDiskAccessObserver> fullDiskObserver_;
    std::shared_ptr<ObserverDelegate> observerDelegate_;
    // The places outlive the list that reads them.
    std::unique_ptr<LeftoversModel> leftovers_;
    std::unique_ptr<CleanupModel> cleanup_;
    std::unique_ptr<PrivacyModel> privacy_;
    std::unique_ptr<PlacesModel> places_;
};

}  // namespace relikto
