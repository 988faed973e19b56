/*
 * Works out whether the window should draw dark, how large its texts should be and which accent
 * colour to use, and publishes all three as properties with change signals. Darkness comes from
 * three sources held side by side: a forced value, the desktop portal's last answer and the
 * application palette. update() recomputes from them in that order and signals only on a real
 * change. The constructor installs an event filter on the application so palette and font changes
 * are noticed. It also subscribes to the portal's SettingChanged signal and sends two asynchronous
 * reads, whose answers arrive later through setDesktopScheme and setDesktopAccent.
 */
#include "Appearance.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QEvent>
#include <QGuiApplication>
#include <QFont>
#include <QPalette>
#include <algorithm>

namespace relikto {
namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");
const QString kAccentKey = QStringLiteral("accent-color");

// The portal wraps the value in one or two variants depending on its version.
std::optional<bool> schemeFrom(QVariant value) {
    // Unwraps as many QDBusVariant layers as are present, so one or two levels of wrapping give
    // the same inner value.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    // A value that is not a number, such as a string or a structure, fails here and counts as no
    // preference.
    const uint scheme = value.toUInt(&ok);
    if (!ok) return std::nullopt;
    // 1 prefer dark, 2 prefer light; 0 (no preference) leaves it to the palette.
    if (scheme == 1) return true;
    if (scheme == 2) return false;
    // 0 and any unknown number give nullopt, so update() falls through to the palette.
    return std::nullopt;
}

// The portal's accent colour: red, green and blue from 0 to 1; out of range means none.
std::optional<QColor> accentFrom(QVariant value) {
    while (value.userType() == qMetaTypeId<QDBusVariant>()) value = value.value<QDBusVariant>().variant();
    // Qt D-Bus leaves a structure such as the three-double colour undecoded as a QDBusArgument, so
    // anything else is not a colour.
    if (value.userType() != qMetaTypeId<QDBusArgument>()) return std::nullopt;
    const QDBusArgument argument = value.value<QDBusArgument>();
    if (argument.currentType() != QDBusArgument::StructureType) return std::nullopt;
    // Channels the structure does not supply stay at -1 and fail the range check: a structure of
    // two doubles gives nullopt.
    double rgb[3] = {-1, -1, -1};
    argument.beginStructure();
    for (double& channel : rgb)
        if (!argument.atEnd()) argument >> channel;
    argument.endStructure();
    for (double channel : rgb)
        if (!(channel >= 0 && channel <= 1)) return std::nullopt;
    return QColor::fromRgbF(static_cast<float>(rgb[0]), static_cast<float>(rgb[1]), static_cast<float>(rgb[2]));
}

}  // namespace

void Appearance::setDesktopAccent(std::optional<QColor> accent) {
    // "None" is stored as transparent, the value the header promises; the comparison keeps
    // repeated identical answers from emitting.
    const QColor colour = accent ? *accent : QColor(Qt::transparent);
    if (colour == accent_) return;
    accent_ = colour;
    emit accentColorChanged();
}

Appearance::Appearance(QObject* parent) : QObject(parent) {
    // Without an application object no filter is installed, and paletteIsDark() reports light.
    if (qGuiApp) qGuiApp->installEventFilter(this);
    watchPortal();
    // Runs before any portal answer, so the first value comes from the forced scheme or the
    // palette; dark_ starts false, so darkChanged is emitted only if that value is dark.
    update();
    updateTextScale();
}

bool Appearance::dark() const { return dark_; }

void Appearance::force(std::optional<bool> dark) {
    // A forced value beats both the desktop and the palette; nullopt hands control back to them.
    forced_ = dark;
    update();
}

void Appearance::setDesktopScheme(std::optional<bool> dark) {
    desktop_ = dark;
    update();
}

bool Appearance::eventFilter(QObject* watched, QEvent* event) {
    // The filter only observes: it returns the base result, so events still reach the application.
    if (watched == qGuiApp && event->type() == QEvent::ApplicationPaletteChange) update();
    if (watched == qGuiApp && event->type() == QEvent::ApplicationFontChange) updateTextScale();
    return QObject::eventFilter(watched, event);
}

void Appearance::portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value) {
    // Group and key must both match; every other setting the portal reports is ignored.
    if (group == kGroup && key == kKey) setDesktopScheme(schemeFrom(value.variant()));
    if (group == kGroup && key == kAccentKey) setDesktopAccent(accentFrom(value.variant()));
}

void Appearance::watchPortal() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus nothing is subscribed or read, desktop_ stays nullopt and the palette
    // decides.
    if (!bus.isConnected()) return;
    // The old-style SLOT string must match the private slot's signature exactly, or no change is
    // ever delivered.
    bus.connect(kService, kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
    QDBusMessage read = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    read << kGroup << kKey;
    // The reply is awaited for at most 2000 ms; the watcher is parented to this object, so it goes
    // away with it if no answer comes.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        QDBusPendingReply<QVariant> reply = *call;
        // On an error or timeout the desktop scheme stays as it was, nullopt at start.
        if (!reply.isError()) setDesktopScheme(schemeFrom(reply.value()));
        call->deleteLater();
    });
    QDBusMessage readAccent = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Read"));
    readAccent << kGroup << kAccentKey;
    auto* accentWatcher = new QDBusPendingCallWatcher(bus.asyncCall(readAccent, 2000), this);
    connect(accentWatcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        QDBusPendingReply<QVariant> reply = *call;
        if (!reply.isError()) setDesktopAccent(accentFrom(reply.value()));
        call->deleteLater();
    });
}

bool Appearance::paletteIsDark() {
    if (!qGuiApp) return false;
    // Lightness runs from 0 to 255, so a window colour of #303030 (lightness 48) counts as dark.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

void Appearance::updateTextScale() {
    constexpr qreal kDesignPoints = 10;
    const QFont font = QGuiApplication::font();
    // A pixel-sized font reports a point size of -1, so its pixels are converted at 96 dpi: 16 px
    // gives 12 points.
    const qreal points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 72.0 / 96.0;
    // Scale is points over 10, kept between 1 and 3: 15 points give 1.5, 8 points give 1, 40
    // points give 3.
    const qreal scale = std::clamp(points / kDesignPoints, qreal(1), qreal(3));
    // Scale is at least 1, so the fuzzy comparison never meets its weakness near zero.
    if (qFuzzyCompare(scale, textScale_)) return;
    textScale_ = scale;
    emit textScaleChanged();
}

void Appearance::update() {
    // The forced value first, then the desktop's answer, then the palette.
    const bool dark = forced_ ? *forced_ : desktop_ ? *desktop_ : paletteIsDark();
    if (dark == dark_) return;
    dark_ = dark;
    emit darkChanged();
}

}  // namespace relikto
