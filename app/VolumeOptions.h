#pragma once
// The volume options of the application entry (`relikto [--root DIR] [--home DIR]`),
// with the same meaning as in relikto-cli: the folder where the Mac volume is mounted
// ("/" by default) and the user's home on it (default: this process's home). A home
// given as a host path inside the root is taken as the volume path it is.
#include <optional>
#include <string>

#include "fundora/platform/ProcessContext.h"

namespace relikto {

struct VolumeContext {
    std::optional<fundora::platform::ProcessContext> context;
    std::string error;  // why there is no context
};

VolumeContext volumeContext(const std::string& root, const std::string& home);

}  // namespace relikto
