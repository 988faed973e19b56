#pragma once
// What the application needs before it may scan: the three folder grants and, from
// macOS 14 on, Full Disk Access. The grants are restored at construction (user,
// library, applications, in that order), then Full Disk Access is probed.
//
// What Full Disk Access means follows the platform (platform/FullDiskAccessBackend.h):
// - system settings (macOS): granted when a protected file opened; the card's button
//   opens the settings (the access counts from the next start), and `hasFullDiskAccess`
//   keeps the answer read at construction.
// - file permissions (a Mac volume read here): granted when a protected file opened or
//   none exists; refused names the file and what helps on this machine. The button
//   re-checks at once, and so may the observer: a change is seen while running.
// Main thread only.
#include <memory>

#include <QObject>

#include "app/models/PermissionModel.h"
#include "fundora/access/Permissions.h"

namespace relikto {

class PermissionsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(relikto::PermissionModel* user READ user CONSTANT)
    Q_PROPERTY(relikto::PermissionModel* library READ library CONSTANT)
    Q_PROPERTY(relikto::PermissionModel* applications READ applications CONSTANT)
    Q_PROPERTY(bool hasFullDiskAccess READ hasFullDiskAccess NOTIFY hasFullDiskAccessChanged)
    // Whether this macOS version asks for Full Disk Access (14 and later).
    Q_PROPERTY(bool needsFullDiskAccess READ needsFullDiskAccess CONSTANT)
    // The workspace icon of the startup-disk settings extension (the Full Disk Access card).
    Q_PROPERTY(QString fullDiskAccessIconSource READ fullDiskAccessIconSource CONSTANT)
    // The card's description: what Full Disk Access means and, here, what the last
    // check found (which file was refused, and what helps).
    Q_PROPERTY(QString fullDiskAccessText READ fullDiskAccessText NOTIFY hasFullDiskAccessChanged)
    // Whether the card's button checks again at once (here) instead of opening the
    // system settings with the restart alert (macOS); and the button's text.
    Q_PROPERTY(bool fullDiskAccessRechecks READ fullDiskAccessRechecks CONSTANT)
    Q_PROPERTY(QString fullDiskAccessButton READ fullDiskAccessButton CONSTANT)

public:
    explicit PermissionsModel(QObject* parent = nullptr);

    PermissionModel* user() const { return user_.get(); }
    PermissionModel* library() const { return library_.get(); }
    PermissionModel* applications() const { return applications_.get(); }
    bool hasFullDiskAccess() const { return hasFullDiskAccess_; }
    bool needsFullDiskAccess() const;
    QString fullDiskAccessIconSource() const;
    const fundora::FullDiskAccessProbe& fullDiskAccessProbe() const { return probe_; }
    QString fullDiskAccessText() const;
    bool fullDiskAccessRechecks() const;
    QString fullDiskAccessButton() const;

    // Opens the Full Disk Access page of the system settings.
    Q_INVOKABLE void openFullDiskAccessSettings() const;
    // Probes again where a change counts at once (file permissions); on macOS the
    // answer of the start stays. Emits hasFullDiskAccessChanged() when the answer or
    // what it names changed.
    Q_INVOKABLE void recheckFullDiskAccess();

signals:
    // The answer, or the text that goes with it, changed (only where a change counts at once).
    void hasFullDiskAccessChanged();

private:
    std::unique_ptr<PermissionModel> user_;
    std::unique_ptr<PermissionModel> library_;
    std::unique_ptr<PermissionModel> applications_;
    fundora::FullDiskAccessProbe probe_;
    bool hasFullDiskAccess_ = false;
};

}  // namespace relikto
