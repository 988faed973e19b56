#include "QmlEngine.h"

#include <QQmlApplicationEngine>
#include <QQuickStyle>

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
    return engine;
}

}  // namespace relikto
