/*
 * Answers deletability for many paths while keeping one opened parent folder, cached by its
 * lexical path. deletable reuses folder_ when the parent string equals parent_. Otherwise it opens
 * the parent through openParentInVolume, asks it once with asked, and caches it when the path is
 * plain. decide combines the folder's permission and sticky facts with the item's owner.
 */
#include "fundora/fs/DeletableCheck.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string_view>

#include "fundora/volume/VolumePath.h"

namespace fundora::fs {
namespace {

// No empty, "." or ".." component: the string names its folder as the volume does, so
// items with the same lexical parent share one opened folder.
bool plain(std::string_view path) {
    // Expects a leading slash, with at on each slash: /a/b checks a then b and passes, /a//b has
    // an empty part and fails, and a relative a/b fails at once since its first part is read from
    // index 1.
    for (std::size_t at = 0; at < path.size();) {
        const std::size_t end = std::min(path.find('/', at + 1), path.size());
        const std::string_view part = path.substr(at + 1, end - at - 1);
        if (part.empty() || part == "." || part == "..") return false;
        at = end;
    }
    return true;
}

}  // namespace

DeletableCheck::Folder DeletableCheck::asked(UniqueFd fd) {
    Folder folder;
    folder.fd = std::move(fd);
    if (!folder.fd) return folder;
    struct stat st {};
    // fstat runs only when faccessat succeeds; otherwise st stays zeroed, but writable is false
    // and decide refuses before using the rest.
    folder.writable = ::faccessat(folder.fd.get(), "", W_OK | X_OK, AT_EMPTY_PATH) == 0 &&
                      ::fstat(folder.fd.get(), &st) == 0;
    folder.sticky = (st.st_mode & S_ISVTX) != 0;
    folder.owner = st.st_uid;
    folder.me = ::geteuid();
    return folder;
}

bool DeletableCheck::decide(const Folder& folder, const std::string& name, const ItemIdentity* known) const {
    if (!folder.fd || !folder.writable) return false;
    const uid_t me = folder.me;
    // Root and the folder's owner may delete anything in a sticky folder, anyone else only their
    // own items. Outside that case a known identity answers with no system call; otherwise fstatat
    // without following links shows the item is still there.
    const bool ownerMatters = folder.sticky && me != 0 && folder.owner != me;
    if (known && known->known() && !ownerMatters) return true;
    struct stat st {};
    if (::fstatat(folder.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return !ownerMatters || st.st_uid == me;
}

bool DeletableCheck::deletable(const std::string& hostPath, const ItemIdentity* known) {
    std::string_view path(hostPath);
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    const std::size_t slash = path.rfind('/');
    // Items directly under / (slash at 0) and paths with empty, . or .. parts are not cached;
    // trailing slashes are already stripped, so /a/b/ and /a/b share the parent /a.
    const bool cacheable = slash != std::string_view::npos && slash > 0 && plain(path);
    if (cacheable && cached_ && path.substr(0, slash) == parent_)
        return decide(folder_, std::string(path.substr(slash + 1)), known);
    platform::OpenedParent opened = platform::openParentInVolume(hostPath);
    if (!opened.folder) return false;
    // When the opened name differs from the last path component, a folder is asked for this item
    // alone and the cache is left unchanged.
    if (!cacheable || opened.name != path.substr(slash + 1)) return decide(asked(std::move(opened.folder)), opened.name, known);
    parent_.assign(path.substr(0, slash));
    folder_ = asked(std::move(opened.folder));
    cached_ = true;
    return decide(folder_, opened.name, known);
}

}  // namespace fundora::fs
