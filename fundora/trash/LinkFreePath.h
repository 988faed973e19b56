#pragma once
// Opens the folders of a Trash and of the places its items came from, starting at a
// folder held open (the containment) and following no symbolic link on the way.
//
// The containment is the home on this computer and the volume root on a Mac volume
// (each taken as the process context names it). Below it, every component is opened
// with O_NOFOLLOW relative to the one before: a link anywhere on the way, or a name
// that is "." or "..", stops the walk, and the failure says which folder it was. So a
// Trash, or an item's folder, that is reached through a link is never used, whatever
// the link points at.
//
// Thread-safe: no shared state.
#include <optional>
#include <string>
#include <vector>

#include "fundora/fs/UniqueFd.h"

namespace fundora::trash {

// The folder everything is opened from, with its host path.
struct Containment {
    fs::UniqueFd folder;
    std::string hostPath;
    std::string error;  // why it could not be opened, when `folder` is invalid
};
// Of the process context in force: the home on this computer, else the volume root.
Containment openContainment();

// The names of `hostPath` below `containment` (none when the path is not strictly below
// it, or holds an empty, "." or ".." name: such a path is never resolved).
std::optional<std::vector<std::string>> namesBelow(const std::string& containment, const std::string& hostPath);

// The outcome of a walk: the folder reached, or which name stopped it and why.
struct LinkFreeOpen {
    fs::UniqueFd fd;
    std::string stoppedAt;  // the host path of the name that could not be opened
    bool link = false;      // it was a symbolic link
    int error = 0;          // errno of the failure

    // "<path> is a symbolic link; not followed", or "<path>: <strerror>".
    std::string reason() const;
};

// Opens the folder `names` lead to below the open folder `base` (whose host path is
// `basePath`, for the reason), without following links. Every folder is opened O_PATH.
LinkFreeOpen openFoldersBelow(int base, const std::string& basePath, const std::vector<std::string>& names);

}  // namespace fundora::trash
