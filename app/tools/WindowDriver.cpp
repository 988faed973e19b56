/*
 * Drives a Qt Quick window for tests and screenshots. Items are found by objectName through both
 * the QObject tree and the visual tree, then clicked at their centre. The event loop is pumped
 * until a condition holds, and the window is rendered to an image. A scripted folder chooser
 * answers each request from a replaceable function, asynchronously.
 */
#include "WindowDriver.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTimer>
#include <functional>
#include <QtTest/QTest>

namespace relikto {
namespace {

// An item counts as shown only when it and every ancestor are visible with opacity above zero.
bool shown(QQuickItem* item) {
    for (QQuickItem* i = item; i; i = i->parentItem())
        if (!i->isVisible() || i->opacity() <= 0) return false;
    return true;
}

}  // namespace

void ScriptedFolderChooser::chooseFolder(
    const fundora::platform::FolderRequest& request,
    std::function<void(std::optional<fundora::Url>, std::optional<fundora::Url>)> done) {
    ++requests;
    lastPrompt = request.prompt;
    auto chosen = answer_(request.directory);
    // The answer arrives on a zero-delay timer, so `done` never runs inside `chooseFolder`; both
    // arguments get the same value.
    QTimer::singleShot(0, [done = std::move(done), chosen] { done(chosen, chosen); });
}

ScriptedFolderChooser::Answer ScriptedFolderChooser::sameFolder() {
    return [](const std::optional<fundora::Url>& requested) { return requested; };
}

ScriptedFolderChooser::Answer ScriptedFolderChooser::parentFolder() {
    return [](const std::optional<fundora::Url>& requested) -> std::optional<fundora::Url> {
        if (!requested) return std::nullopt;
        // No requested folder stays none; otherwise the last path component is dropped.
        return requested->deletingLastPathComponent();
    };
}

QList<QQuickItem*> WindowDriver::findAll(const QString& objectName, QQuickItem* below) const {
    // Views' delegates have no QObject parent, popups no visual one: walk both trees.
    QList<QQuickItem*> out;
    // An item reachable both as a QObject child and as a child item would otherwise be visited,
    // and appended, twice.
    QSet<QObject*> seen;
    std::function<void(QObject*)> walk = [&](QObject* object) {
        if (!object || seen.contains(object)) return;
        seen.insert(object);
        auto* item = qobject_cast<QQuickItem*>(object);
        if (item && item->objectName() == objectName) out.append(item);
        for (QObject* child : object->children()) walk(child);
        if (item)
            for (QQuickItem* child : item->childItems()) walk(child);
    };
    if (below) walk(below);
    else {
        // The content item goes first so visual items lead the list; the window walk then adds
        // QObject-only children and skips what was already seen.
        walk(window_->contentItem());
        walk(window_);
    }
    return out;
}

QObject* WindowDriver::object(const QString& objectName) const { return window_->findChild<QObject*>(objectName); }

QQuickItem* WindowDriver::find(const QString& objectName, QQuickItem* below) const {
    for (QQuickItem* item : findAll(objectName, below))
        if (shown(item)) return item;
    return nullptr;
}

bool WindowDriver::waitFor(const std::function<bool()>& done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        // The deadline is checked only after `done()` fails, so a condition met late still returns
        // true.
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

void WindowDriver::click(QQuickItem* item, bool right) const {
    // Scene coordinates are the window's, which the test click expects.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window_, right ? Qt::RightButton : Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

QImage WindowDriver::grab(bool settle) const {
    if (settle)
        for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    return window_->grabWindow();
}

bool WindowDriver::save(const QString& path, bool settle) const { return grab(settle).save(path); }

}  // namespace relikto
