/*
 * One atomic holds the backend in force, starting at the build platform's own. Installing stores
 * the given backend, or the platform's own again for nullopt.
 */
#include "fundora/platform/FullDiskAccessBackend.h"

#include <atomic>

namespace fundora::platform {
namespace {

constexpr FullDiskAccessBackend kOwn =
#if defined(__APPLE__)
    FullDiskAccessBackend::systemSettings;
#else
    FullDiskAccessBackend::filePermissions;
#endif

// Atomic, so reads and installs from different threads need no lock.
std::atomic<FullDiskAccessBackend> installed{kOwn};

}  // namespace

FullDiskAccessBackend fullDiskAccessBackend() { return installed.load(); }

void installFullDiskAccessBackend(std::optional<FullDiskAccessBackend> backend) {
    installed.store(backend.value_or(kOwn));
}

}  // namespace fundora::platform
