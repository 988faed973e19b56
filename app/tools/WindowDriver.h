#pragma once
// Drives the application's window without a person: finds its items by objectName,
// clicks them where a person would, waits for the models' events and renders the
// window to an image. For the offscreen screenshots tool and the window tests.
// GUI thread only.
#include <QImage>
#include <QString>
#include <functional>
#include <optional>

#include "fundora/platform/FolderChooser.h"

class QQuickItem;
class QQuickWindow;

namespace relikto {

// A folder chooser that answers every request with what `answer` returns for the
// requested folder (none = cancelled), on the next turn of the event loop, as a
// real dialog would. Counts the requests.
class ScriptedFolderChooser final : public fundora::platform::IFolderChooser {
public:
    using Answer = std::function<std::optional<fundora::Url>(const std::optional<fundora::Url>& requested)>;
    explicit ScriptedFolderChooser(Answer answer) : answer_(std::move(answer)) {}
    void chooseFolder(const fundora::platform::FolderRequest& request,
                      std::function<void(std::optional<fundora::Url>, std::optional<fundora::Url>)> done) override;
    void setAnswer(Answer answer) { answer_ = std::move(answer); }
    int requests = 0;
    std::string lastPrompt;

    static Answer sameFolder();
    static Answer parentFolder();

private:
    Answer answer_;
};

class WindowDriver {
public:
    explicit WindowDriver(QQuickWindow* window) : window_(window) {}

    // The visible item with this objectName (the first in tree order), or null.
    QQuickItem* find(const QString& objectName, QQuickItem* below = nullptr) const;
    // Any object with this objectName (popups such as alerts are not items).
    QObject* object(const QString& objectName) const;
    // Every item with this objectName, visible or not.
    QList<QQuickItem*> findAll(const QString& objectName, QQuickItem* below = nullptr) const;
    // Runs the event loop until `done()` or the timeout; returns whether `done()` held.
    static bool waitFor(const std::function<bool()>& done, int timeoutMs = 20000);
    // A left click (or right click) in the middle of the item.
    void click(QQuickItem* item, bool right = false) const;
    // Lets pending events settle, then renders the window. With settle false it renders
    // the window as it is right now (from inside a model's signal, before the state moves on).
    QImage grab(bool settle = true) const;
    bool save(const QString& path, bool settle = true) const;

private:
    QQuickWindow* window_;
};

}  // namespace relikto
