#pragma once
// Whether deletions can happen at all where the process context's home is: a volume
// mounted read-only (APFS volumes usually are on Linux, and bind mounts may be) is
// scanned and shown, but nothing on it can be deleted. Said up front, before anything
// is chosen, rather than as one failure per item afterwards.
// Thread-safe: reads the process context and the file system only.
#include <optional>
#include <string>

namespace fundora::fs {

// Whether the file system holding `hostPath` is mounted read-only (statvfs ST_RDONLY).
// False when the path cannot be examined.
bool isOnReadOnlyMount(const std::string& hostPath);

// Why nothing can be deleted in the home of the process context, as a sentence naming
// the home as a person reads it; none when its file system is writable.
std::optional<std::string> readOnlyReason();

}  // namespace fundora::fs
