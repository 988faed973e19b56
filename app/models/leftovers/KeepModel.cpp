/*
 * Mirrors the stored keep list in the window and edits it. Every edit goes through change, which
 * reads the stored list afresh and applies the edit. It stores the list only when the edit reports
 * a change, then rereads it through reload, so entries shows what was stored. A saved change
 * clears error; reload only ever sets it. The kept findings of a search are held as given and grow
 * through keptOut.
 */
#include "app/models/leftovers/KeepModel.h"

#include "app/models/AppStrings.h"
#include "fundora/keep/KeepList.h"
#include "fundora/text/Strings.h"

namespace relikto {

using fundora::keep::KeepList;

namespace {

QString saveError(const std::string& why) {
    return QString::fromStdString(fundora::platform::format(
        fundora::platform::L(fundora::platform::StringTable::app, "KEEP_NOT_SAVED"), {why}));
}

}  // namespace

KeepModel::KeepModel(QObject* parent) : QObject(parent) { reload(); }

QString KeepModel::keptText() const {
    if (kept_.empty()) return {};
    return QString::fromStdString(fundora::platform::format(
        fundora::platform::L(fundora::platform::StringTable::app, "KEPT_OUT"), {std::int64_t(kept_.size())}));
}

void KeepModel::reload() {
    std::string error;
    // Entries are taken even when reading reported an error; that error is shown as it came,
    // without the not-saved wording.
    const KeepList list = KeepList::stored(&error);
    QStringList entries;
    for (const auto& entry : list.entries()) entries << QString::fromStdString(entry);
    if (entries != entries_) {
        entries_ = entries;
        emit entriesChanged();
    }
    if (!error.empty()) setError(QString::fromStdString(error));
}

void KeepModel::searchFinished(std::vector<purgora::KeptFinding> kept) {
    kept_ = std::move(kept);
    // The stored list is reread with each search, so entries changed elsewhere show up.
    reload();
    emit keptChanged();
}

bool KeepModel::keep(const std::string& identifier) {
    // An invalid identifier is rejected before the stored list is read.
    if (auto why = KeepList::invalidReason(identifier)) {
        setError(saveError(*why));
        return false;
    }
    return change([&](KeepList& list) {
        list.add(identifier);
        // Always reports a change, so the list is stored even when the identifier was already on
        // it.
        return true;
    });
}

void KeepModel::keptOut(purgora::KeptFinding finding) {
    kept_.push_back(std::move(finding));
    emit keptChanged();
}

bool KeepModel::stopKeeping(const QString& entry) {
    // An absent entry makes remove report no change, so nothing is stored and true is still
    // returned.
    return change([&](KeepList& list) { return list.remove(entry.toStdString()); });
}

bool KeepModel::change(const std::function<bool(KeepList&)>& edit) {
    std::string error;
    KeepList list = KeepList::stored(&error);
    // A list that could not be read is never edited or written back.
    if (!error.empty()) {
        setError(saveError(error));
        return false;
    }
    // An edit that changed nothing has nothing to store.
    if (edit(list) && !list.store(&error)) {
        setError(saveError(error));
        return false;
    }
    // Reached after a save or after an edit that changed nothing; either way the earlier error is
    // cleared.
    setError({});
    reload();
    return true;
}

void KeepModel::setError(QString error) {
    if (error == error_) return;
    error_ = std::move(error);
    emit errorChanged();
}

}  // namespace relikto
