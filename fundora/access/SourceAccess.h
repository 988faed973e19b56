#pragma once
// What the place being cleaned asks of the person before a scan. A Mac volume is read
// as a sandboxed application reads it: folder grants, and from macOS 14 Full Disk
// Access. A Linux home on this computer is not sandboxed: it needs neither.
// Thread-safe: reads the process context.
#include "fundora/platform/ProcessContext.h"

namespace fundora {

inline bool needsFolderGrants() {
    return platform::current()->source == platform::Source::macVolume;
}

}  // namespace fundora
