#pragma once
// Looks up a fixed name inside a folder as a default Mac volume does: case-insensitively
// and by canonical equivalence, preserving the case stored on disk. Mac volumes are
// case-insensitive; the names the libraries append ("XPCServices", "com.apple.Safari",
// "Info.plist") must find the same entries on a case-sensitive file system.
//
// Contract: the exact name when it exists; else the first (by byte order) entry of the
// folder whose name matches case-insensitively; else the name as written. A hit costs
// one lookup; a miss at most one listing of the folder. The folder is opened inside the
// volume root (see VolumePath.h). Thread-safe.
#include <string>

namespace fundora::platform {

std::string resolveChildName(const std::string& folderHostPath, const std::string& name);

}  // namespace fundora::platform
