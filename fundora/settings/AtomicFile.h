#pragma once
// Writing a small file of the settings folder so that it is always whole: the bytes go
// to a temporary file beside it, are flushed to the disk, and replace the file by a
// rename; the folder is flushed too. A crash leaves either the old file or the new one.
// Missing folders on the way are made (mode 0700). Run as root, the file and each
// folder made belong to the owner of the folder they are made in, so that root writing
// into another user's home (HOME or --home naming it) leaves that user's own files.
// Thread-safe: no shared state; two writers of one file leave one of the two versions
// whole.
#include <string>

namespace fundora::platform {

// True when the file now holds `bytes`. On failure the file is as it was, no
// temporary file is left, and `error` (when given) says what went wrong.
bool writeFileAtomically(const std::string& path, const std::string& bytes, std::string* error = nullptr);

// The whole content of a file; false with errno set when it cannot be read.
bool readWholeFile(const std::string& path, std::string& bytes);
// Writes every byte to the descriptor, carrying on after interruptions and short
// writes; false (errno set, EIO for a write of nothing) when it could not.
bool writeAll(int fd, const std::string& bytes);

}  // namespace fundora::platform
