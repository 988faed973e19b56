#pragma once
// The application's texts for QML: text("SELECT_ALL") is the localised text of the
// key in the app's string table (the key itself when it has none).
#include <QObject>
#include <QString>

namespace relikto {

class AppStrings : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    Q_INVOKABLE QString text(const QString& key) const;
};

// The same lookup for C++.
QString appText(const char* key);

}  // namespace relikto
