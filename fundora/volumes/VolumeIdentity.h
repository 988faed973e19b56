#pragma once
// Whether the volume chosen is still the one mounted at its folder. A volume unmounted
// (also lazily, `umount -l`), remounted or replaced while Relikto runs must be noticed
// before anything more is deleted: a deletion would otherwise go on in a detached file
// system, or in whatever now stands at the folder.
//
// The identity of the volume's root — device, inode and mount id (statx,
// platform::rootIdentity) — is taken when the volume is chosen
// (ProcessContext::fromEnvironment keeps it in the context) and compared before each
// search and each deletion run. Thread-safe.
#include <optional>
#include <string>

namespace fundora::volumes {

// "the volume is no longer mounted at <root>" when the installed context's root is no
// longer the folder whose identity it holds; nullopt while it is, or when the context
// holds none (the root "/").
std::optional<std::string> volumeGone();

}  // namespace fundora::volumes
