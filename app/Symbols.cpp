/*
 * Builds symbol image URLs with their options in a query, and splits such an id back into the bare
 * id and the options for ImageProvider.
 */
#include "Symbols.h"

#include <QUrlQuery>

#include "app/models/ImageSource.h"

namespace relikto {

QString Symbols::url(const QString& name, const QColor& tint, bool hierarchical) {
    QString url = imageSource(fundora::platform::Image::symbol(name.toStdString()));
    QUrlQuery query;
    // HexArgb gives "#AARRGGBB"; the '#' is dropped because it would start a URL fragment, so
    // opaque red travels as "ffff0000".
    if (tint.isValid()) query.addQueryItem(QStringLiteral("tint"), tint.name(QColor::HexArgb).mid(1));
    if (hierarchical) query.addQueryItem(QStringLiteral("hierarchical"), QStringLiteral("1"));
    // No query at all when there is neither tint nor hierarchy, so plain symbols keep a bare URL.
    if (!query.isEmpty()) url += QLatin1Char('?') + query.toString(QUrl::FullyEncoded);
    return url;
}

std::pair<QString, ImageOptions> splitImageOptions(const QString& id) {
    // A '?' inside a value is percent-encoded, so the first one starts the query.
    const qsizetype at = id.indexOf(QLatin1Char('?'));
    if (at < 0) return {id, {}};
    ImageOptions options;
    const QUrlQuery query(id.mid(at + 1));
    const QString tint = query.queryItemValue(QStringLiteral("tint"));
    // The '#' is put back for QColor; text that does not parse gives an invalid colour, which the
    // provider treats as no tint.
    if (!tint.isEmpty()) options.tint = QColor(QLatin1Char('#') + tint);
    // Only the exact value "1" turns the layered variant on.
    options.hierarchical = query.queryItemValue(QStringLiteral("hierarchical")) == QLatin1String("1");
    return {id.left(at), options};
}

}  // namespace relikto
