/*
 * Serves QML image requests by first splitting the tint and hierarchy options off the id and
 * decoding the rest into a kind and a value. It then picks a target size and dispatches on the
 * kind: SVG rendering for symbols and named images, decoding for files, and a theme lookup for
 * workspace icons. Whatever fails ends in a transparent image of the target size, so QML never
 * receives a null image. Files of the volume are read through descriptors from openInVolume
 * wrapped in a QFile.
 */
#include "ImageProvider.h"

#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QMimeDatabase>
#include <QPainter>
#include <QSvgRenderer>

#include "Symbols.h"
#include "app/models/ImageSource.h"
#include "fundora/volume/VolumePath.h"

#include <fcntl.h>

namespace relikto {
namespace {

constexpr int kDefaultSize = 128;
const QString kSymbols = QStringLiteral(":/Relikto/images/symbols/");
const QString kIcons = QStringLiteral(":/Relikto/images/icons/");

QSize sizeFor(const QSize& requested) {
    QSize size = requested;
    // Neither side given yields 128 by 128; one side given is copied to the other, so (0, 64)
    // becomes 64 by 64.
    if (size.width() <= 0 && size.height() <= 0) return {kDefaultSize, kDefaultSize};
    if (size.width() <= 0) size.setWidth(size.height());
    if (size.height() <= 0) size.setHeight(size.width());
    return size;
}

// Opens a file of the volume for reading, resolved inside the volume root (a link can
// never lead out of it), as `file`; the descriptor returned must outlive `file`.
fundora::fs::UniqueFd openVolumeFile(const QString& hostPath, QFile& file) {
    fundora::fs::UniqueFd fd = fundora::platform::openInVolume(QFile::encodeName(hostPath).toStdString(), O_RDONLY);
    // The QFile does not close the descriptor (DontCloseHandle), so the returned fd owns it; on
    // any failure an empty fd is returned and the file stays closed.
    if (!fd || !file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) return {};
    return fd;
}

QImage fromIcon(const QIcon& icon, const QSize& size) {
    if (icon.isNull()) return {};
    return icon.pixmap(size).toImage();
}

QImage bundled(const QString& name, const QSize& size) { return ImageProvider::renderSvg(kIcons + name + QStringLiteral(".svg"), size); }

QImage workspaceIcon(const QString& hostPath, const QSize& size) {
    const QFileInfo info(hostPath);
    const QString suffix = info.suffix().toLower();
    // Bundles ending in .app or .appex are folders on disk, so they are caught before the folder
    // test to get an application or disk icon.
    if (suffix == QLatin1String("app") || suffix == QLatin1String("appex")) {
        // The startup-disk extension stands for the disk itself (Full Disk Access card).
        const bool disk = info.fileName().startsWith(QLatin1String("StartupDisk"));
        QImage themed = fromIcon(QIcon::fromTheme(disk ? QStringLiteral("drive-harddisk")
                                                       : QStringLiteral("application-x-executable")), size);
        return themed.isNull() ? bundled(disk ? QStringLiteral("drive") : QStringLiteral("application"), size) : themed;
    }
    // The kind of the item is read inside the volume too, without following a last link.
    struct stat st {};
    // If the item cannot be examined it is not a folder, though a trailing slash still makes it
    // one.
    const bool folder = fundora::platform::lstatInVolume(QFile::encodeName(hostPath).toStdString(), st) && S_ISDIR(st.st_mode);
    if (folder || hostPath.endsWith(QLatin1Char('/'))) {
        QImage themed = fromIcon(QIcon::fromTheme(QStringLiteral("folder")), size);
        return themed.isNull() ? bundled(QStringLiteral("folder"), size) : themed;
    }
    // Only the name's extension is matched; the file's content is never opened.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    // The specific icon name is tried first, then the generic one, then the bundled file icon.
    QImage themed = fromIcon(QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName())), size);
    return themed.isNull() ? bundled(QStringLiteral("file"), size) : themed;
}

QImage fileImage(const QString& hostPath, const QSize& size) {
    QImage image;
    // .icns in any case goes through largestIcnsImage; every other file goes through QImageReader.
    if (hostPath.endsWith(QLatin1String(".icns"), Qt::CaseInsensitive)) {
        image = ImageProvider::largestIcnsImage(hostPath);
    } else {
        QFile file;
        fundora::fs::UniqueFd fd = openVolumeFile(hostPath, file);
        // fd is declared in the same block as the read, so the descriptor stays open while the
        // reader uses the file.
        if (fd) image = QImageReader(&file).read();
    }
    if (image.isNull()) return {};
    // Kept in proportion: a 256 by 128 image for a 128 by 128 target becomes 128 by 64.
    return image.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

ImageProvider::ImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage ImageProvider::renderSvg(const QString& resource, const QSize& size, const QColor& tint) {
    QSvgRenderer renderer(resource);
    if (!renderer.isValid()) return {};
    // A new QImage is uninitialised, so it is cleared to transparent; the premultiplied format
    // suits the SourceIn fill below.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    if (tint.isValid()) {
        // Keep the drawing's coverage, replace its colour: layers drawn faded stay faded.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), tint);
    }
    return image;
}

QImage ImageProvider::largestIcnsImage(const QString& hostPath) {
    QFile file;
    fundora::fs::UniqueFd fd = openVolumeFile(hostPath, file);
    if (!fd) return {};
    QImageReader reader(&file, "icns");
    QImage best;
    // imageCount() can report 0 when the count is unknown, so at least one read is tried.
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        // The first image is read without jumping; a failed jump ends the search with what was
        // found.
        if (i > 0 && !reader.jumpToImage(i)) break;
        QImage image = reader.read();
        if (image.isNull()) continue;
        // Compared by area; on a tie the earlier image is kept.
        if (best.isNull() || image.width() * image.height() > best.width() * best.height()) best = image;
    }
    return best;
}

QImage ImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize) {
    const auto [imageId, options] = splitImageOptions(id);
    const auto described = imageFromProviderId(imageId);
    const QSize target = sizeFor(requestedSize);
    QImage image;
    using Kind = fundora::platform::Image::Kind;
    const QString value = described ? QFile::decodeName(QByteArray::fromStdString(described->value)) : QString();
    // An id that does not decode is handled as a named image with an empty name.
    switch (described ? described->kind : Kind::named) {
        case Kind::symbol: {
            const QString base = kSymbols + value;
            const QString layered = base + QStringLiteral("-hierarchical.svg");
            // The layered variant is used only when asked for and present in the resources;
            // symbols are always recoloured, black unless a tint is given.
            image = renderSvg(options.hierarchical && QFileInfo::exists(layered) ? layered : base + QStringLiteral(".svg"),
                              target, options.tint.isValid() ? options.tint : QColor(Qt::black));
            break;
        }
        case Kind::named:
            // "AppIcon" maps to the bundled relikto.svg; every other name to its own SVG.
            image = renderSvg(kIcons + (value == QLatin1String("AppIcon") ? QStringLiteral("relikto") : value) +
                                  QStringLiteral(".svg"),
                              target);
            break;
        case Kind::file:
            image = fileImage(value, target);
            // A file that does not decode shows the bundled application icon instead.
            if (image.isNull()) image = bundled(QStringLiteral("application"), target);
            break;
        case Kind::workspaceIcon:
            image = workspaceIcon(value, target);
            break;
    }
    if (image.isNull()) {
        image = QImage(target, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    // Reports the real size, which for files can be smaller than the target on one side.
    if (size) *size = image.size();
    return image;
}

}  // namespace relikto
