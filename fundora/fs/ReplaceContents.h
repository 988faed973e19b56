#pragma once
// Replaces a regular file's contents as a whole, inside the volume (on this computer:
// beneath the home), for traces that must stay in place as a valid, empty document
// (a desktop recent-files list that the session would otherwise write back): the new
// bytes go to a temporary file beside it, made fresh (O_EXCL, never following a
// link), with the old file's permission bits, flushed to the disk, and renamed over
// the old one; the folder is flushed too. A crash leaves the old file or the new one.
//
// With `scanned`, the file is replaced only while it is still the object a search
// listed (a replacement of it is left alone); a link or anything but a regular file in
// its place is never written through. Thread-safe: no shared state.
#include <optional>
#include <string>

#include "fundora/fs/ItemIdentity.h"

namespace fundora::fs {

// Nothing when the file now holds `bytes`; otherwise why not (the file is as it was
// and no temporary file is left).
std::optional<std::string> replaceContents(const std::string& hostPath, const std::string& bytes,
                                           const ItemIdentity* scanned = nullptr);

}  // namespace fundora::fs
