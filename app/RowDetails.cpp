/*
 * Gives QML the second line and the caution of a result row, both as empty strings for any object
 * that is not a ResultModel.
 */
#include "RowDetails.h"

#include <ctime>

#include "app/models/ResultModel.h"

namespace relikto {

QString RowDetails::detail(QObject* row) {
    const auto* result = qobject_cast<ResultModel*>(row);
    if (!result) return {};
    const purgora::CleanerItem& item = *result->item();
    QString text = QString::fromStdString(item.reason);
    // The "last changed" text is worked out against the current time on every call.
    const QString changed = QString::fromStdString(item.lastChangedText(std::time(nullptr)));
    // The separator appears only when both parts exist: "reason · changed", or either part alone.
    if (!changed.isEmpty()) text += (text.isEmpty() ? QString() : QStringLiteral(" · ")) + changed;
    return text;
}

QString RowDetails::caution(QObject* row) {
    const auto* result = qobject_cast<ResultModel*>(row);
    if (!result || !result->item()->caution) return {};
    return QString::fromStdString(*result->item()->caution);
}

}  // namespace relikto
