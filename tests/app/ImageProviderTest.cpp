// The window's image provider: image URLs as QML hands them over, .icns files, files
// outside the volume, tinted symbols.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickImageProvider>
#include <filesystem>

#include "app/ImageProvider.h"
#include "app/Symbols.h"
#include "app/models/ImageSource.h"
#include "support/MacVolume.h"

// Each test calls this first so that a QGuiApplication exists before any image or QML engine is
// made.
QGuiApplication& application();  // WindowTest.cpp

namespace {

using fundora::platform::Image;
using relikto::imageFromProviderId;
using relikto::imageSource;

// Records the ids QML's image loader asks for.
class RecordingProvider final : public QQuickImageProvider {
public:
    RecordingProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    // Records every id it is asked for and answers with a 4×4 red image, giving its size when the
    // caller asks for one.
    QImage requestImage(const QString& id, QSize* size, const QSize&) override {
        ids.append(id);
        QImage image(4, 4, QImage::Format_ARGB32);
        image.fill(Qt::red);
        if (size) *size = image.size();
        return image;
    }
    QStringList ids;
};

// The id QML's image loader hands to the provider for this source URL.
QString idSeenByProvider(const QString& source) {
    // The engine takes ownership of the provider. The ids are read in the return statement, before
    // the engine goes out of scope and deletes the provider.
    QQmlEngine engine;
    auto* provider = new RecordingProvider;
    engine.addImageProvider(QStringLiteral("relikto"), provider);
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nImage { }", QUrl());
    std::unique_ptr<QObject> image(component.create());
    // Setting the source starts the load that reaches the provider. If nothing arrives, value(0)
    // gives an empty string.
    image->setProperty("source", source);
    return provider->ids.value(0);
}

// Encodes a square image filled with one colour as PNG bytes.
std::string png(int side, QColor colour) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Writes the value as four bytes, most significant first. For example, 0x10 gives three zero bytes
// followed by 0x10.
std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// An .icns container of (type, payload) elements.
std::string icns(const std::vector<std::pair<std::string, std::string>>& elements) {
    std::string body;
    // Each element is a four-character type, its length including the 8-byte header, and then the
    // payload. A 100-byte payload gives a length of 108, and the container adds its own 8-byte
    // header in the same way.
    for (const auto& [type, payload] : elements) body += type + be32(static_cast<std::uint32_t>(8 + payload.size())) + payload;
    return "icns" + be32(static_cast<std::uint32_t>(8 + body.size())) + body;
}

// The paths contain spaces, '%', '?', '#' and bytes outside ASCII. Each must come back unchanged
// from the id that QML delivers, after the options are split off.
TEST(ImageProviderTest, EveryPathSurvivesTheTripThroughQml) {
    application();
    for (std::string path : {"/Users/ann/Library/Caches/com.x.y", "/tmp/a b/100%/what?.icns", "/tmp/caf\xc3\xa9/\xe6\x97\xa5.app",
                             "/tmp/bad\xff\xfe/name#1"}) {
        SCOPED_TRACE(path);
        const Image image = Image::workspaceIcon(path);
        const QString id = idSeenByProvider(imageSource(image));
        auto back = imageFromProviderId(relikto::splitImageOptions(id).first);
        ASSERT_TRUE(back.has_value()) << id.toStdString();
        EXPECT_EQ(*back, image);
    }
    // A tinted symbol keeps its name, its colour and the hierarchical flag through the round trip.
    const QString tinted = idSeenByProvider(relikto::Symbols::url(QStringLiteral("circle"), QColor(0, 128, 255), true));
    const auto [symbolId, options] = relikto::splitImageOptions(tinted);
    EXPECT_EQ(imageFromProviderId(symbolId), Image::symbol("circle"));
    EXPECT_EQ(options.tint, QColor(0, 128, 255));
    EXPECT_TRUE(options.hierarchical);
}

// The 16-pixel red image, the 128-pixel green image, and a last element whose payload is not a
// valid PNG. The result must be the green 128-pixel image, so the element that fails to decode is
// passed over.
TEST(ImageProviderTest, IcnsGivesItsLargestImageThatDecodes) {
    application();
    testsupport::MacVolume volume;
    const std::string path = volume.file("/Applications/A.app/Contents/Resources/AppIcon.icns",
                                         icns({{"icp4", png(16, Qt::red)},
                                               {"ic07", png(128, Qt::green)},
                                               {"ic08", "\x89PNG broken"}}));
    const QImage image = relikto::ImageProvider::largestIcnsImage(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(128, 128));
    EXPECT_EQ(image.pixelColor(64, 64), QColor(Qt::green));
}

TEST(ImageProviderTest, AFileOutsideTheVolumeIsNeverRead) {
    application();
    testsupport::MacVolume volume;
    testsupport::TempDir outside;
    const std::string secret = outside.path() + "/secret.png";
    testsupport::writeFile(secret, png(32, Qt::red));
    const std::string inside = volume.file("/Applications/A.app/Contents/Resources/inside.png", png(32, Qt::blue));
    // A link inside the volume points at a file outside it. Neither the link nor the outside path
    // may produce the outside file's red pixels.
    volume.link("/Applications/A.app/Contents/Resources/AppIcon.png", secret);
    auto guard = volume.install();

    relikto::ImageProvider provider;
    auto centre = [&](const std::string& hostPath) {
        QSize size;
        // Only the centre pixel is compared, so any image that is not red passes for the two paths
        // that must not be read.
        const QImage image = provider.requestImage(imageSource(Image::file(hostPath)).mid(16), &size, QSize(32, 32));
        return image.pixelColor(16, 16);
    };
    EXPECT_EQ(centre(inside), QColor(Qt::blue));
    EXPECT_NE(centre(volume.host("/Applications/A.app/Contents/Resources/AppIcon.png")), QColor(Qt::red));
    EXPECT_NE(centre(secret), QColor(Qt::red));
}

TEST(ImageProviderTest, SymbolsAreDrawnInTheirTint) {
    application();
    relikto::ImageProvider provider;
    QSize size;
    const QString url = relikto::Symbols::url(QStringLiteral("checkmark.circle.fill"), QColor(0, 200, 0));
    const QImage image = provider.requestImage(url.mid(16), &size, QSize(48, 48));
    ASSERT_EQ(size, QSize(48, 48));
    // A point on the filled disc, away from the knocked-out check mark.
    const QColor disc = image.pixelColor(24, 6);
    EXPECT_EQ(disc.alpha(), 255);
    EXPECT_EQ(disc.rgb(), QColor(0, 200, 0).rgb());
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

}  // namespace
