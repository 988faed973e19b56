#include "app/models/VolumeWatch.h"

#include <fcntl.h>

#include <QSocketNotifier>
#include <QTimer>

#include "fundora/platform/ProcessContext.h"
#include "fundora/volumes/VolumeIdentity.h"

namespace relikto {

namespace {
// How often a folder that is no mount point of its own is looked at.
constexpr int kCheckEveryMs = 2000;
}  // namespace

VolumeWatch::VolumeWatch(QObject* parent) : QObject(parent) {
    const auto context = fundora::platform::current();
    if (!context || !context->rootIdentity) return;
    watching_ = true;
    // The kernel marks the mount table changed to poll (an exceptional condition).
    mounts_.reset(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    if (mounts_) {
        mountsChanged_ = new QSocketNotifier(mounts_.get(), QSocketNotifier::Exception, this);
        connect(mountsChanged_, &QSocketNotifier::activated, this, &VolumeWatch::check);
    }
    timer_ = new QTimer(this);
    timer_->setInterval(kCheckEveryMs);
    connect(timer_, &QTimer::timeout, this, &VolumeWatch::check);
    timer_->start();
}

VolumeWatch::~VolumeWatch() { stop(); }

void VolumeWatch::stop() {
    watching_ = false;
    if (timer_) timer_->stop();
    if (mountsChanged_) mountsChanged_->setEnabled(false);
}

void VolumeWatch::check() {
    if (!watching_) return;
    const auto reason = fundora::volumes::volumeGone();
    if (!reason) return;
    stop();
    emit gone(QString::fromStdString(*reason));
}

}  // namespace relikto
