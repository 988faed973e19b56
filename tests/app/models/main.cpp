// The models' suites run inside a Qt application object (headless), with the
// platform's main queue and timers on Qt's event loop, as in the application.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "app/models/QtMainQueue.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QCoreApplication app(argc, argv);
    relikto::installQtPlatform();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
