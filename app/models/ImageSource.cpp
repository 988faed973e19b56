#include "app/models/ImageSource.h"

#include <QUrl>

namespace relikto {
namespace {

using fundora::platform::Image;

const char* kindName(Image::Kind kind) {
    switch (kind) {
        case Image::Kind::file: return "file";
        case Image::Kind::symbol: return "symbol";
        case Image::Kind::named: return "named";
        case Image::Kind::workspaceIcon: return "workspaceIcon";
    }
    return "named";
}

}  // namespace

QString imageSource(const std::optional<Image>& image) {
    if (!image) return {};
    // Percent-encode every byte outside the unreserved set, "/" included, so that the
    // value survives as one path segment whatever bytes the path holds.
    const QByteArray value = QByteArray::fromStdString(image->value).toPercentEncoding();
    return QLatin1String("image://") + QLatin1String(kImageProvider) + u'/' + QLatin1String(kindName(image->kind)) +
           u'/' + QLatin1String(value);
}

std::optional<Image> imageFromProviderId(const QString& id) {
    const qsizetype slash = id.indexOf(u'/');
    if (slash < 0) return std::nullopt;
    const QString kind = id.left(slash);
    // QML's image loader hands the id over in the URL's pretty form, where valid UTF-8
    // sequences are already decoded to characters: encode those back as UTF-8.
    const std::string value = QByteArray::fromPercentEncoding(id.mid(slash + 1).toUtf8()).toStdString();
    for (Image::Kind k : {Image::Kind::file, Image::Kind::symbol, Image::Kind::named, Image::Kind::workspaceIcon})
        if (kind == QLatin1String(kindName(k))) return Image{k, value};
    return std::nullopt;
}

}  // namespace relikto
