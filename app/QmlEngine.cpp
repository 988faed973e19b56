#include "QmlEngine.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickStyle>

#include "app/accessibility/QuickAccessibility.h"

namespace relikto {

std::unique_ptr<QQmlApplicationEngine> makeQmlEngine() {
    // The kit draws its own controls over Qt's desktop-neutral style (settable once).
    static const bool styled = [] {
        QQuickStyle::setStyle(QStringLiteral("Fusion"));
        return true;
    }();
    (void)styled;
    auto engine = std::make_unique<QQmlApplicationEngine>();
    engine->addImportPath(QStringLiteral("qrc:/"));
    // Qt Quick installs its accessibility factory when it is first imported; ours goes
    // ahead of it before any item is made, so that no item keeps Qt Quick's interface.
    QQmlComponent quick(engine.get());
    quick.setData("import QtQuick\nQtObject {}\n", QUrl());
    accessibility::installQuickAccessibility();
    return engine;
}

}  // namespace relikto
