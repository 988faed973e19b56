#pragma once
// Whether the desktop asks for dark colours, following changes at once. Read from the
// desktop portal's "org.freedesktop.appearance" "color-scheme" setting (1 = dark) and
// its change signal; without a portal, from the lightness of the application palette.
// A forced scheme (screenshots, tests) overrides both. GUI thread only.
#include <QObject>
#include <QDBusVariant>
#include <optional>

namespace relikto {

class Appearance final : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool dark READ dark NOTIFY darkChanged)
public:
    explicit Appearance(QObject* parent = nullptr);

    bool dark() const;
    void force(std::optional<bool> dark);
    // What the desktop reported last: nullopt until the portal answered.
    void setDesktopScheme(std::optional<bool> dark);

signals:
    void darkChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void portalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    void watchPortal();
    void update();
    static bool paletteIsDark();

    std::optional<bool> forced_;
    std::optional<bool> desktop_;
    bool dark_ = false;
};

}  // namespace relikto
