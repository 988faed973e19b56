/*
 * Looks up keys in the app string table and fills their placeholders, turning each QML argument
 * into either an integer or a string before the shared formatter runs.
 */
#include "app/models/AppStrings.h"

#include <vector>

#include "fundora/text/Strings.h"

namespace relikto {

QString appText(const char* key) {
    return QString::fromStdString(fundora::platform::L(fundora::platform::StringTable::app, key));
}

QString AppStrings::text(const QString& key) const { return appText(key.toUtf8().constData()); }

QString AppStrings::format(const QString& key, const QVariantList& args) const {
    std::vector<fundora::platform::FormatArg> filled;
    filled.reserve(static_cast<std::size_t>(args.size()));
    for (const QVariant& arg : args) {
        // A double counts as whole when it equals its integer conversion: 3.0 fills as 3, while
        // 2.5 goes in as its text.
        const bool whole = arg.typeId() == QMetaType::Int || arg.typeId() == QMetaType::LongLong ||
                           (arg.typeId() == QMetaType::Double && arg.toDouble() == static_cast<double>(arg.toLongLong()));
        if (whole) filled.emplace_back(std::int64_t{arg.toLongLong()});
        else filled.emplace_back(arg.toString().toStdString());
    }
    return QString::fromStdString(fundora::platform::format(appText(key.toUtf8().constData()).toStdString(), filled));
}

}  // namespace relikto
