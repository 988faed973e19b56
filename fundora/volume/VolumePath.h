#pragma once
// Opens paths on the Mac volume so that they can never lead outside it.
//
// A mounted Mac volume is foreign territory: its symbolic links mean paths on that
// volume ("/Users/ann/Caches" is <volume root>/Users/ann/Caches), and a hostile disk
// may point them at this machine's own folders. Every host path below the volume root
// is therefore resolved relative to a descriptor of the root, with the root acting as
// "/": absolute links restart at the root, ".." stops at the root, links are resolved
// at most 40 deep (then ELOOP), and magic links (/proc/self/fd/...) are refused.
// With the volume root "/" this is ordinary path resolution: links are followed as a
// Mac follows them.
//
// Linux: openat2(RESOLVE_IN_ROOT | RESOLVE_NO_MAGICLINKS). Where the kernel lacks it
// (ENOSYS, or refused by a filter), a component-by-component walk does the same:
// every component opened with O_NOFOLLOW, links read with readlinkat and continued
// inside the root. Both give the same answers; tests select the walk explicitly.
//
// This computer (ProcessContext source thisComputer) has no volume to stand in for "/":
// there the home is the containment root. A host path below the home is resolved
// beneath a descriptor of the home without following a link in any component
// (openat2 RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS, or the same component walk refusing
// links): a link anywhere on the way is ELOOP, and ".." above the home is EXDEV.
// openParentInVolume there refuses every path that is not below the home (EXDEV), so
// nothing outside it is deleted, moved or measured through its parent. Other host
// paths (this computer's own files: icons, configuration) are opened as they stand.
//
// The root descriptor is opened once per installed process context and shared.
// A host path that is not below the volume root fails with EXDEV.
// Failures: an invalid descriptor with errno set. Thread-safe.
#include <sys/stat.h>

#include <optional>
#include <string>
#include <string_view>

#include "fundora/fs/UniqueFd.h"

namespace fundora::platform {

// Opens a host path inside the volume root of the process context. Every component is
// resolved inside the volume; with O_NOFOLLOW in `flags` the last one is not followed
// (with O_PATH|O_NOFOLLOW a link is opened as itself). O_CLOEXEC is always added.
fs::UniqueFd openInVolume(const std::string& hostPath, int flags);
// The same below an explicitly named volume root (its descriptor is not cached).
fs::UniqueFd openInVolume(const std::string& volumeRoot, const std::string& hostPath, int flags);

// The folder holding an item, opened inside the volume (O_PATH: usable as the dirfd of
// *at calls), and the item's own name, not resolved. Trailing slashes are ignored.
// The volume root itself, and names "." and "..", have no parent: EINVAL.
struct OpenedParent {
    fs::UniqueFd folder;
    std::string name;
};
OpenedParent openParentInVolume(const std::string& hostPath);

// lstat of a host path inside the volume: the last component is not followed.
bool lstatInVolume(const std::string& hostPath, struct stat& st);

// The path below the root ("" for the root itself) of a host path; nullopt when the
// host path is not below the root. Lexical; "." and ".." are left for the resolver.
std::optional<std::string> pathBelowRoot(std::string_view hostPath, std::string_view volumeRoot);

// Resolves `relative` below the open folder `rootfd`, which acts as "/".
fs::UniqueFd openBelow(int rootfd, std::string_view relative, int flags);
// Resolves `relative` beneath the open folder `rootfd` following no link in any
// component (ELOOP; with O_PATH|O_NOFOLLOW a last link is opened as itself) and never
// climbing above it (EXDEV).
fs::UniqueFd openBeneath(int rootfd, std::string_view relative, int flags);

// Which resolver openBelow uses: the kernel's when it has one (the default), or the
// component walk. For tests; affects the whole process.
enum class Resolver { automatic, componentWalk };
void useResolver(Resolver resolver);
// Whether this kernel resolves inside a root itself (openat2 works here).
bool kernelResolvesInRoot();

}  // namespace fundora::platform
