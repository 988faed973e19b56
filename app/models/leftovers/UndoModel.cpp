/*
 * Keeps what the last cleaning run moved to the Trash, so that it can be shown, stored and put
 * back. runFinished() takes the moved items, stores them as a run with the settings, and keeps any
 * storing error in recordError_. undo() tries every item, keeps lines for those that fail, and
 * stores only those as the run left behind. runStarted() drops both lists. Every change is
 * announced through the single changed() signal.
 */
#include "app/models/leftovers/UndoModel.h"

#include "fundora/IO.h"
#include "fundora/platform/Diagnostics.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/text/Strings.h"
#include "fundora/protection/ProtectedItems.h"
#include "fundora/trash/TrashRecord.h"

namespace relikto {

using fundora::platform::format;
using fundora::platform::L;
using fundora::platform::StringTable;

UndoModel::UndoModel(QObject* parent) : QObject(parent) {}

// The count is the number of entries and the size is the sum of their sizes. For example, items of
// 3000 and 1900 bytes give 2 and sizeString(4900).
QString UndoModel::movedText() const {
    if (moved_.empty()) return {};
    std::uint64_t size = 0;
    for (const auto& m : moved_) size += m.size;
    return QString::fromStdString(
        format(L(StringTable::app, "MOVED_TO_TRASH"), {std::int64_t(moved_.size()), fundora::IO::sizeString(size)}));
}

void UndoModel::runStarted() {
    // Returns before emitting when there is nothing to drop, so a run that follows a run that
    // moved nothing sends no redundant changed().
    if (moved_.empty() && notPutBack_.isEmpty()) return;
    moved_.clear();
    notPutBack_.clear();
    emit changed();
}

void UndoModel::runFinished(std::vector<fundora::trash::TrashedItem> moved) {
    moved_ = std::move(moved);
    notPutBack_.clear();
    // A run is stored, and recordError_ is reset, only when something was moved.
    if (!moved_.empty()) {
        fundora::trash::TrashRun run = fundora::trash::TrashRun::ofCurrentPlace();
        run.items = moved_;
        std::string error;
        recordError_.clear();
        if (!run.store(&error)) {
            // Undo here still works; only a later process could not take the run back.
            recordError_ = QString::fromStdString(error);
            fundora::platform::diagnostic("The run could not be recorded for undo: " + error);
        }
    }
    emit changed();
}

bool UndoModel::undo() {
    if (moved_.empty()) return false;
    // The context maps each item's original path to its path on the volume for the NOT_PUT_BACK
    // line.
    const auto context = fundora::platform::current();
    fundora::trash::TrashRun left = fundora::trash::TrashRun::ofCurrentPlace();
    notPutBack_.clear();
    const fundora::trash::TrashCan can = fundora::trash::TrashCan::forCurrentHome();
    const auto protectedItems = fundora::protection::ProtectedItems::ofCurrentVolume();
    for (const auto& item : moved_) {
        // putBack yields a reason only when it fails, so a value here means the item stays in the
        // Trash.
        if (auto why = fundora::trash::putBack(item, can, protectedItems)) {
            left.items.push_back(item);
            notPutBack_ << QString::fromStdString(
                format(L(StringTable::app, "NOT_PUT_BACK"), {context->volumePath(item.originalPath), *why}));
        }
    }
    // Cleared whatever the outcome, so canUndo turns false and a second undo() returns false.
    moved_.clear();
    std::string error;
    // Stored even when every item came back, and then with no items, so the stored run holds only
    // what is still in the Trash.
    if (!left.store(&error)) fundora::platform::diagnostic("The undo record could not be updated: " + error);
    emit changed();
    return true;
}

}  // namespace relikto
