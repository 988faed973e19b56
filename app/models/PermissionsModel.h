#pragma once
// What the application needs before it may scan: the three folder grants and, from
// macOS 14 on, Full Disk Access. The grants are restored at construction (user,
// library, applications, in that order), then Full Disk Access is probed once:
// `hasFullDiskAccess` is not refreshed while the process runs. Main thread only.
#include <memory>

#include <QObject>

#include "app/models/PermissionModel.h"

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

public:
    explicit PermissionsModel(QObject* parent = nullptr);

    PermissionModel* user() const { return user_.get(); }
    PermissionModel* library() const { return library_.get(); }
    PermissionModel* applications() const { return applications_.get(); }
    bool hasFullDiskAccess() const { return hasFullDiskAccess_; }
    bool needsFullDiskAccess() const;
    QString fullDiskAccessIconSource() const;

    // Opens the Full Disk Access page of the system settings.
    Q_INVOKABLE void openFullDiskAccessSettings() const;

signals:
    void hasFullDiskAccessChanged();  // never emitted after construction; present for bindings

private:
    std::unique_ptr<PermissionModel> user_;
    std::unique_ptr<PermissionModel> library_;
    std::unique_ptr<PermissionModel> applications_;
    bool hasFullDiskAccess_ = false;
};

}  // namespace relikto
