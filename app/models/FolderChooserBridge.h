#pragma once
// The platform's folder chooser answered from QML: a request emits `requested()` with
// the folder the panel should open at and the text of its confirming button; the
// window shows its folder dialog and answers with choose(path) or cancel(). A new
// request while one is open cancels the earlier one. Install it with
// fundora::platform::installFolderChooser(). GUI thread only.
#include <functional>
#include <optional>

#include <QObject>
#include <QString>

#include "fundora/platform/FolderChooser.h"

namespace relikto {

class FolderChooserBridge : public QObject, public fundora::platform::IFolderChooser {
    Q_OBJECT
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY isOpenChanged)

public:
    explicit FolderChooserBridge(QObject* parent = nullptr);

    void chooseFolder(const fundora::platform::FolderRequest& request,
                      std::function<void(std::optional<fundora::Url>, std::optional<fundora::Url>)> done) override;

    bool isOpen() const { return static_cast<bool>(pending_); }
    // A local path ("/Users/ann") or a file URL ("file:///Users/ann").
    Q_INVOKABLE void choose(const QString& folder);
    Q_INVOKABLE void cancel();

signals:
    // `directory` as a file URL ("" when the chooser decides), `prompt` the button text.
    void requested(const QString& directory, const QString& prompt);
    void isOpenChanged();

private:
    void finish(std::optional<fundora::Url> chosen);

    std::function<void(std::optional<fundora::Url>, std::optional<fundora::Url>)> pending_;
    std::optional<fundora::Url> directory_;
};

}  // namespace relikto
