#pragma once
// One folder the application needs a lasting grant for (home, Library,
// Applications). Construction restores the grant stored under the folder's key (its
// last path component); `requestGrant()` runs the open panel through the platform's
// folder chooser and, when the user chose exactly the expected folder (the same
// folder, also when either path goes through links), stores the
// grant. Any other choice stores nothing and emits `wrongFolderChosen()`, which the
// card turns into its alert. The applications folder may be missing on a volume
// (`missing`, read at construction): nothing can be granted then, and the search goes
// on without it (satisfied()); its rows are cautioned by the finder. Main thread only.
#include <QObject>
#include <QString>

#include "fundora/Directory.h"

namespace relikto {

class PermissionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY isAuthenticatedChanged)
    // The folder's path on this machine.
    Q_PROPERTY(QString path READ path CONSTANT)
    // The folder's workspace icon as an image URL (see ImageSource.h).
    Q_PROPERTY(QString iconSource READ iconSource CONSTANT)
    // The applications folder does not exist on this volume.
    Q_PROPERTY(bool missing READ missing CONSTANT)

public:
    explicit PermissionModel(fundora::Directory::Case directory, QObject* parent = nullptr);

    bool isAuthenticated() const { return isAuthenticated_; }
    bool missing() const { return missing_; }
    // Granted, or a missing applications folder: the search need not wait for it.
    bool satisfied() const { return isAuthenticated_ || missing_; }
    fundora::Directory::Case directory() const { return directory_; }
    // The key the grant is stored under: the last path component of the folder.
    std::string grantKey() const;
    QString path() const;
    QString iconSource() const;

    // Stores a grant for the expected folder; isAuthenticated follows what was stored.
    void saveGrant();
    // Opens the panel at the expected folder with the "PROMPT" text. A cancel changes
    // nothing; the right folder: saveGrant() then grantAccepted(); anything else:
    // wrongFolderChosen(). The answer may come later; a model destroyed meanwhile
    // ignores it.
    Q_INVOKABLE void requestGrant();

signals:
    void isAuthenticatedChanged();
    // The user chose the right folder (emitted after the grant was stored or refused).
    void grantAccepted();
    void wrongFolderChosen();

private:
    void setAuthenticated(bool value);

    bool isAuthenticated_ = false;
    const fundora::Directory::Case directory_;
    bool missing_ = false;
};

}  // namespace relikto
