#pragma once
// Turns the image URLs of the models (ImageSource.h) and of Symbols into pixels:
//  - symbols: our own SVGs (":/Relikto/images/symbols/<name>.svg"), tinted;
//  - named images: "AppIcon" is the application's icon, other names our bundled icons;
//  - files: application icons (.icns through Qt's icns plugin: the largest image that
//    decodes) and any other image format Qt reads, opened inside the volume root (no
//    link leads out of it);
//  - workspace icons: the desktop icon theme's icon for the item's type, else a bundled
//    folder, file, application or disk icon.
// Requests come from QML's image loader (GUI thread unless images load asynchronously);
// nothing here keeps state between requests.
#include <QImage>
#include <QQuickImageProvider>

namespace relikto {

class ImageProvider final : public QQuickImageProvider {
public:
    ImageProvider();
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    // The largest image of an .icns file of the volume that decodes; null when none does.
    static QImage largestIcnsImage(const QString& hostPath);
    // One SVG rendered at `size`, every opaque pixel recoloured with `tint` when valid.
    static QImage renderSvg(const QString& resource, const QSize& size, const QColor& tint = {});
};

}  // namespace relikto
