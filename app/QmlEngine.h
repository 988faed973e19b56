#pragma once
// The QML engine every window of Relikto loads from: Qt's desktop-neutral style under
// the kit's own controls (set once per process, before the first engine), and the
// "Relikto" module's import path. GUI thread only.
#include <memory>

class QQmlApplicationEngine;

namespace relikto {

std::unique_ptr<QQmlApplicationEngine> makeQmlEngine();

}  // namespace relikto
