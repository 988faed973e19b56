#pragma once
// The volume options of the application entry (`relikto [--root DIR] [--home DIR]`),
// with the same meaning as in relikto-cli: the folder where the Mac volume is mounted
// ("/" by default) and the user's home on it. A home given as a host path inside the
// root is taken as the volume path it is. Without a home, a root other than "/" is
// looked at for its own user (fundora/volumes/VolumeHomes.h): its only home; when it
// has several, `homes` names them and the caller asks which; with none it is refused.
// The root "/" without a home keeps this process's home.
#include <optional>
#include <string>
#include <vector>

#include "fundora/platform/ProcessContext.h"

namespace relikto {

struct VolumeContext {
    std::optional<fundora::platform::ProcessContext> context;
    std::string error;  // why there is no context
    std::vector<std::string> homes;  // several homes to choose from (no context, no error)
};

VolumeContext volumeContext(const std::string& root, const std::string& home);

}  // namespace relikto
