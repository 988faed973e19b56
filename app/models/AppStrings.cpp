#include "app/models/AppStrings.h"

#include "fundora/platform/Strings.h"

namespace relikto {

QString appText(const char* key) {
    return QString::fromStdString(fundora::platform::L(fundora::platform::StringTable::app, key));
}

QString AppStrings::text(const QString& key) const { return appText(key.toUtf8().constData()); }

}  // namespace relikto
