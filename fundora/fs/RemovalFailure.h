#pragma once
// Why an entry could not be removed, in words a person can act on. "Operation not
// permitted" says nothing about the cause; where it can be told, the answer names it:
//   the entry marked immutable      "marked immutable; `chattr -i` lifts it"
//   the entry marked append-only    "marked append-only; `chattr -a` lifts it"
//   its folder marked so            "its folder is marked immutable; `chattr -i` on the folder lifts it"
//   no permission on its folder     "no write permission on the folder holding it"
// Other errors are the system's text (strerror). The entry is looked at without
// following links; only a folder or a regular file is opened (read-only, non-blocking)
// to read its flags, never a device or a FIFO. Thread-safe.
#include <string>

namespace fundora::fs {

// `parentfd` is the open folder (O_PATH allowed) holding `name`; `error` the errno of
// the failed unlink or rmdir.
std::string removalFailure(int parentfd, const char* name, int error);

}  // namespace fundora::fs
