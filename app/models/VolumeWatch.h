#pragma once
// Notices, while the window is open, that the chosen volume went away: unmounted (also
// lazily, `umount -l`), remounted, or its folder replaced. Each change of this process's
// mounts (/proc/self/mountinfo reports one to poll) and, for a folder that is no mount
// of its own, a check every few seconds compare the volume root with the identity the
// installed process context took when it was chosen (fundora/volumes/VolumeIdentity.h).
// The first mismatch emits gone() once, with the reason ("the volume is no longer
// mounted at …"); the watch then stops.
//
// Nothing is watched when the installed context holds no identity (this computer, the
// volume "/"). GUI thread only; make it after the context is installed.
#include <QObject>
#include <QString>
#include <memory>

#include "fundora/fs/UniqueFd.h"

class QSocketNotifier;
class QTimer;

namespace relikto {

class VolumeWatch final : public QObject {
    Q_OBJECT
public:
    explicit VolumeWatch(QObject* parent = nullptr);
    ~VolumeWatch() override;

    // Compares now; emits gone() when the volume went away (once in the watch's life).
    Q_INVOKABLE void check();
    bool isWatching() const { return watching_; }

signals:
    void gone(const QString& reason);

private:
    void stop();

    fundora::fs::UniqueFd mounts_;
    QSocketNotifier* mountsChanged_ = nullptr;
    QTimer* timer_ = nullptr;
    bool watching_ = false;
};

}  // namespace relikto
