#pragma once
// Whether the desktop asks for dark colours, following changes at once. Read from the
// desktop portal's "org.freedesktop.appearance" "color-scheme" setting (1 = dark) and
// its change signal; without a portal, from the lightness of the application palette.
// A forced scheme (screenshots, tests) overrides both. textScale follows the desktop's
// font size: its point size over the 10 points the window's texts are drawn for (never
// below 1), so a desktop font at 150 % draws the window's texts at 150 %. accentColor is
// the portal's "accent-color" (the focus mark's colour), transparent while the desktop
// names none. GUI thread only.
#include <QColor>
#include <QObject>
#include <QDBusVariant>
#include <optional>

namespace relikto {

class Appearance final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
    Q_PROPERTY(qreal textScale READ textScale NOTIFY textScaleChanged)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY accentColorChanged)
public:
    explicit Appearance(QObject* parent = nullptr);

    bool dark() const;
    qreal textScale() const { return textScale_; }
    QColor accentColor() const { return accent_; }
    // What the desktop reported as its accent colour: nullopt for none.
    void setDesktopAccent(std::optional<QColor> accent);
    void force(std::optional<bool> dark);
    // What the desktop reported last: nullopt until the portal answered.
    void setDesktopScheme(std::optional<bool> dark);

signals:
    void darkChanged();
    void textScaleChanged();
    void accentColorChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void watchPortal();
    void update();
    static bool paletteIsDark();
    void updateTextScale();

    std::optional<bool> forced_;
    std::optional<bool> desktop_;
    bool dark_ = false;
    qreal textScale_ = 1;
    QColor accent_ = Qt::transparent;
};

}  // namespace relikto
