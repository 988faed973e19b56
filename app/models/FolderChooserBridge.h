#pragma once
// The platform's folder chooser answered from QML: a request emits `requested()` with
// the folder the panel should open at and the text of its confirming button; the
// window shows its folder dialog and answers with choose(path) or cancel(). A new
// request while one is open cancels the earlier one. Install it with
// fundora::platform::installFolderChooser(). It also tells the dialog what the Mac
// volume's folders are: where one is on the volume, whether it is an application
// bundle (shown with its icon, never entered) and whether the dialog may go up from
// it (never above the volume root). GUI thread only.
#include <functional>
#include <optional>

#include <QObject>
#include <QString>
#include <QUrl>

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

    // For the dialog; `folder` a file URL as the dialog lists it.
    // "/Users/ann/Library" for "<root>/Users/ann/Library".
    Q_INVOKABLE QString volumePath(const QUrl& folder) const;
    Q_INVOKABLE bool isApplication(const QUrl& folder) const;
    // An application's icon as an image URL (see ImageSource.h).
    Q_INVOKABLE QString applicationIcon(const QUrl& folder) const;
    // False at the volume root and anywhere outside the volume.
    Q_INVOKABLE bool canGoUp(const QUrl& folder) const;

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
