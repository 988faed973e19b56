#pragma once
// The application's texts for QML: text("SELECT_ALL") is the localised text of the
// key in the app's string table (the key itself when it has none); format("GRANT_PERMISSION_FOR",
// ["Library"]) fills its "%@" and "%d" placeholders in order (whole numbers fill "%d",
// everything else is taken as text).
#include <QObject>
#include <QString>
#include <QVariantList>

namespace relikto {

class AppStrings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QString text(const QString& key) const;
    Q_INVOKABLE QString format(const QString& key, const QVariantList& args) const;
};

// The same lookup for C++.
QString appText(const char* key);

}  // namespace relikto
