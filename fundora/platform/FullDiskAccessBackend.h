#pragma once
// What Full Disk Access means where this build runs.
//
// - systemSettings (macOS): a privacy permission the user turns on for the application
//   in the system settings' list; it counts from the application's next start, and a
//   probe that finds none of the protected files still withholds it.
// - filePermissions (a Mac volume read on another system): nothing but the files'
//   owners and modes stands between this process and the volume's protected files. The
//   question is only whether they can be read; a change counts as soon as it is seen;
//   when none of them exists, nothing is withheld.
//
// The backend follows the build's platform; tests may install the other one.
// Thread-safe.
#include <optional>

namespace fundora::platform {

enum class FullDiskAccessBackend { systemSettings, filePermissions };

FullDiskAccessBackend fullDiskAccessBackend();
// nullopt goes back to the platform's own.
void installFullDiskAccessBackend(std::optional<FullDiskAccessBackend> backend);

}  // namespace fundora::platform
