#pragma once
// Our symbol images for QML: Symbols.url("checkmark.circle.fill", color, hierarchical)
// is an image URL of the window's image provider, drawn in that colour; hierarchical
// draws the symbol's background layer faded. Stateless; any thread.
#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace relikto {

class Symbols : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static QString url(const QString& name, const QColor& tint, bool hierarchical = false);
};

// What an image URL's query asks of the provider.
struct ImageOptions {
    QColor tint;
    bool hierarchical = false;
};
// Splits a provider id into the id of the image itself and its options.
std::pair<QString, ImageOptions> splitImageOptions(const QString& id);

}  // namespace relikto
