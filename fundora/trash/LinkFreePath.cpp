/*
 * Opens the containment by its host path, splits a host path into the names below that
 * containment, and walks those names one openat at a time. openContainment and namesBelow give
 * openFoldersBelow its starting descriptor and its names. A failed walk keeps the path it reached,
 * the errno and whether that name was a link, and reason() turns these into text.
 */
#include "fundora/trash/LinkFreePath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fundora/Directory.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/volume/VolumePath.h"

namespace fundora::trash {

Containment openContainment() {
    const auto context = platform::current();
    Containment out;
    // Trailing slashes are trimmed so namesBelow builds its prefix from this path without doubling
    // a slash.
    out.hostPath = context->source == platform::Source::thisComputer ? Directory::path(Directory::user)
                                                                      : context->volumeRoot;
    while (out.hostPath.size() > 1 && out.hostPath.back() == '/') out.hostPath.pop_back();
    // The containment itself is taken as given (a home may well be a link to its disk);
    // only what lies below it is opened without following.
    out.folder = platform::openInVolume(out.hostPath, O_PATH | O_DIRECTORY);
    if (!out.folder) out.error = out.hostPath + ": " + std::strerror(errno);
    return out;
}

std::optional<std::vector<std::string>> namesBelow(const std::string& containment, const std::string& hostPath) {
    // For containment "/home/a" the prefix is "/home/a/", and "/home/a/x/y" gives {"x", "y"}. A
    // root containment keeps its single slash rather than becoming "//".
    const std::string prefix = containment == "/" ? "/" : containment + "/";
    // The path must be strictly longer than the prefix, so the containment itself and "/home/a/"
    // give none. "/home/ab" fails the prefix comparison.
    if (containment.empty() || hostPath.size() <= prefix.size() || hostPath.compare(0, prefix.size(), prefix) != 0)
        return std::nullopt;
    std::vector<std::string> names;
    std::size_t start = prefix.size();
    for (;;) {
        std::size_t slash = hostPath.find('/', start);
        const std::string name = hostPath.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // A doubled slash ("x//y") or a trailing slash ("x/") yields an empty name, so the whole
        // path is refused.
        if (name.empty() || name == "." || name == "..") return std::nullopt;
        names.push_back(name);
        if (slash == std::string::npos) return names;
        start = slash + 1;
    }
}

std::string LinkFreeOpen::reason() const {
    if (link) return stoppedAt + " is a symbolic link; not followed";
    return stoppedAt + ": " + std::strerror(error);
}

LinkFreeOpen openFoldersBelow(int base, const std::string& basePath, const std::vector<std::string>& names) {
    LinkFreeOpen out;
    // The base is duplicated, so the caller's descriptor stays open and out.fd always owns its
    // own. With no names, the result is just this duplicate.
    out.fd = fs::UniqueFd(::fcntl(base, F_DUPFD_CLOEXEC, 0));
    if (!out.fd) {
        out.error = errno;
        out.stoppedAt = basePath;
        return out;
    }
    // Starting from "" for the root keeps built paths like "/x" instead of "//x".
    std::string path = basePath == "/" ? "" : basePath;
    for (const auto& name : names) {
        path += "/" + name;
        fs::UniqueFd next(::openat(out.fd.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!next) {
            out.error = errno;
            struct stat st {};
            // The failed open's errno alone does not say the name was a link, so the name is
            // examined again without following it.
            out.link = ::fstatat(out.fd.get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
            out.stoppedAt = path;
            // A failed walk holds no descriptor; callers test fd to tell success from failure.
            out.fd.reset();
            return out;
        }
        out.fd = std::move(next);
    }
    return out;
}

}  // namespace fundora::trash
