#pragma once
// The keep list in the window: how many findings of the last search it kept out, its
// entries (to show them and stop keeping one), and adding a row's identifier ("Always
// Keep"). Reads and writes the stored list (fundora/keep/KeepList.h), the same file
// relikto-cli keep uses; a change that could not be saved is said in `error` and
// changes nothing.
//
// Thread rules: a QObject of the GUI thread; the owner hands it each search's kept
// findings after the search has finished.
#include <functional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

#include "purgora/engine/CleanerResult.h"

namespace fundora::keep {
class KeepList;
}

namespace relikto {

class KeepModel : public QObject {
    Q_OBJECT
    // How many findings the last search left out because the keep list keeps them.
    Q_PROPERTY(int keptCount READ keptCount NOTIFY keptChanged)
    // "3 kept out" ("KEPT_OUT"); "" when nothing was kept out.
    Q_PROPERTY(QString keptText READ keptText NOTIFY keptChanged)
    // The stored entries, in the order they were added.
    Q_PROPERTY(QStringList entries READ entries NOTIFY entriesChanged)
    // Why the last change could not be saved; "" after a change that was saved.
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)

public:
    explicit KeepModel(QObject* parent = nullptr);

    int keptCount() const { return static_cast<int>(kept_.size()); }
    QString keptText() const;
    const QStringList& entries() const { return entries_; }
    const QString& error() const { return error_; }
    const std::vector<purgora::KeptFinding>& kept() const { return kept_; }

    // The kept findings of a search that has just finished.
    void searchFinished(std::vector<purgora::KeptFinding> kept);
    // Adds the identifier as found; true when it is on the stored list afterwards.
    bool keep(const std::string& identifier);
    // A finding of the current results that is now kept out.
    void keptOut(purgora::KeptFinding finding);
    // Removes the entry from the stored list; true when it was saved. The finding it
    // kept comes back with the next search.
    Q_INVOKABLE bool stopKeeping(const QString& entry);
    // Reads the stored list again.
    Q_INVOKABLE void reload();

signals:
    void keptChanged();
    void entriesChanged();
    void errorChanged();

private:
    // Reads the stored list, applies `edit` and stores it when `edit` says it changed;
    // a read or write failure is shown in `error` and nothing changes.
    bool change(const std::function<bool(fundora::keep::KeepList&)>& edit);
    void setError(QString error);
    std::vector<purgora::KeptFinding> kept_;
    QStringList entries_;
    QString error_;
};

}  // namespace relikto
