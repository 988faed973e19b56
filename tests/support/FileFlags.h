#pragma once
// Tests' ways to make a file the process cannot delete or read, even as root:
// - Immutable: the file system's immutable flag (chattr +i) for the object's life;
//   nothing can unlink or change the file. Needs CAP_LINUX_IMMUTABLE and a file system
//   that keeps the flag: `active()` says whether it took.
// - NoReadOverride: this thread loses the capabilities that let root read what its
//   mode forbids (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH) until the object goes, so a
//   file of mode 0 answers EACCES. Capabilities are per thread: only the calling
//   thread is affected. Without those capabilities it changes nothing.
// Header-only.
#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace testsupport {

class Immutable {
public:
    explicit Immutable(std::string hostPath) : path_(std::move(hostPath)) { active_ = set(true); }
    ~Immutable() {
        if (active_) set(false);
    }
    Immutable(const Immutable&) = delete;
    Immutable& operator=(const Immutable&) = delete;
    bool active() const { return active_; }

private:
    bool set(bool on) const {
        const int fd = ::open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (ok) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return ok;
    }
    std::string path_;
    bool active_ = false;
};

class NoReadOverride {
public:
    NoReadOverride() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~NoReadOverride() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    NoReadOverride(const NoReadOverride&) = delete;
    NoReadOverride& operator=(const NoReadOverride&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

}  // namespace testsupport
