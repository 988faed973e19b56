#include "fundora/fs/RemoveTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fundora/fs/MountCheck.h"
#include "fundora/fs/RemovalFailure.h"
#include "fundora/fs/TreeWalk.h"
#include "fundora/volume/VolumePath.h"

namespace fundora::fs {
namespace {

class RemoveVisitor final : public WalkVisitor {
public:
    RemoveVisitor(RemoveReport& report, std::string root) : report_(report), root_(std::move(root)) {}

    void entry(const WalkContext& ctx, int dirfd, const char* name, unsigned char) override {
        if (::unlinkat(dirfd, name, 0) != 0) {
            // A folder put in place of a file since the listing: leave it, it was not listed.
            if (errno == EISDIR) return record(ctx.pathTo(name), "became a folder during deletion; left in place");
            failAt(ctx.pathTo(name), dirfd, name, errno);
        }
    }

    void leftFolder(const WalkContext& ctx, int parentfd, const char* name) override {
        // A folder left non-empty by an earlier failure has already been reported.
        if (::unlinkat(parentfd, name, AT_REMOVEDIR) != 0 && !(errno == ENOTEMPTY && report_.failureCount > 0))
            failAt(ctx.pathTo(name), parentfd, name, errno);
    }

    void skippedMountPoint(const WalkContext& ctx, int, const char* name) override {
        record(ctx.pathTo(name), "another file system is mounted here; not entered");
    }

    void failed(const WalkContext&, const std::string& path, int error) override { fail(path, error); }

    void fail(const std::string& relative, int error) {
        if (error == ENOENT) return;  // already gone: that is what we wanted
        record(relative, std::strerror(error));
    }

    // A failed unlink of `name` in `dirfd`: its reason names the cause where it can.
    void failAt(const std::string& relative, int dirfd, const char* name, int error) {
        if (error == ENOENT) return;
        record(relative, removalFailure(dirfd, name, error));
    }

    void record(const std::string& relative, const std::string& reason) {
        ++report_.failureCount;
        if (report_.failures.size() < RemoveReport::kKeptFailures)
            report_.failures.push_back(root_ + "/" + relative + ": " + reason);
    }

private:
    RemoveReport& report_;
    std::string root_;
};

constexpr const char* kMountPointLeft = "a file system is mounted here; left in place";

bool nothingAt(int dirfd, const char* name) {
    struct stat st {};
    return ::fstatat(dirfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT;
}

bool sameObject(const ItemIdentity& a, const ItemIdentity& b) { return a.device == b.device && a.inode == b.inode; }

// Deletes the entry `name` of the open folder `dirfd`. With `scanned`, only while the
// entry is still that object; with `check`, only when it does not refuse the entry.
// Everything is judged from descriptors held here: the folder, then the item as it is
// opened (a folder) or looked at (anything else), never from its path again.
void removeEntry(RemoveReport& report, const std::string& hostPath, int dirfd, const char* name,
                 const ItemIdentity* scanned, const RemovalCheck& check) {
    auto failWith = [&](const std::string& reason) {
        ++report.failureCount;
        report.failures.push_back(hostPath + ": " + reason);
    };
    auto leaveChanged = [&] {
        report.changedSinceScan = true;
        failWith(std::string(kChangedSinceScan) + "; left in place");
    };
    auto failed = [&](int error) {
        failWith(std::strerror(error));
        report.gone = nothingAt(dirfd, name);
    };
    // Where the folder holding the item stands: what the check and the mount check judge.
    Placement above;
    if (!placementOf(dirfd, above)) return failed(errno);
    auto refused = [&](const ItemIdentity& item) {
        const char* reason = check ? check(item, dirfd, above.identity) : nullptr;
        if (reason) failWith(reason);
        return reason != nullptr;
    };

    // A folder the scan listed is opened straight away (without following a link) and
    // judged by the descriptor: what the open reached is what is emptied. Anything else
    // is looked at by name first.
    UniqueFd folder;
    Placement itself;
    ItemIdentity found;
    if (scanned && scanned->type == S_IFDIR) {
        folder = openFolderAt(dirfd, name);
        if (!folder) {
            const int error = errno;
            // A link or a file in its place: not what was scanned.
            if (error == ELOOP || error == ENOTDIR) return leaveChanged();
            return failed(error);
        }
        if (!placementOf(folder.get(), itself)) return failed(errno);
        found = itself.identity;
        if (found != *scanned) return leaveChanged();
    } else {
        found = identityAt(dirfd, name);
        if (!found.known()) return failed(errno);
        if (scanned && found != *scanned) return leaveChanged();
    }
    if (refused(found)) return;

    if (found.type != S_IFDIR) {
        // Files and links go by name; a link is removed as a link.
        if (::unlinkat(dirfd, name, 0) == 0) {
            report.gone = true;
            return;
        }
        failWith(removalFailure(dirfd, name, errno));
        report.gone = nothingAt(dirfd, name);
        return;
    }

    if (!folder) {
        folder = openFolderAt(dirfd, name);
        if (!folder) {
            const int error = errno;
            // Swapped for a link or a file since it was looked at.
            if ((error == ELOOP || error == ENOTDIR) && ::unlinkat(dirfd, name, 0) == 0) {
                report.gone = nothingAt(dirfd, name);
                return;
            }
            return failed(error);
        }
        // The folder about to be emptied must be the one that was checked.
        if (!placementOf(folder.get(), itself)) return failed(errno);
        if (!sameObject(itself.identity, found)) {
            failWith("replaced while it was being opened; left in place");
            return;
        }
    }
    const ItemIdentity opened = itself.identity;
    // An item that is itself a mount point (a bind mount included) belongs to another
    // place: emptying it would delete there. It is reported and left.
    if (isOtherMount(above, itself)) {
        failWith(kMountPointLeft);
        return;
    }

    RemoveVisitor visitor(report, hostPath);
    WalkOptions options;
    options.listBeforeVisiting = true;
    walkTree(std::move(folder), visitor, options);
    // The name may have been given to something else while the tree went.
    if (!sameObject(identityAt(dirfd, name), opened)) {
        if (nothingAt(dirfd, name)) {
            report.gone = true;
            return;
        }
        if (scanned) report.changedSinceScan = true;
        failWith("replaced during deletion; left in place");
        return;
    }
    if (::unlinkat(dirfd, name, AT_REMOVEDIR) == 0) {
        report.gone = true;
        return;
    }
    if (!(errno == ENOTEMPTY && report.failureCount > 0)) visitor.failAt(".", dirfd, name, errno);
    report.gone = nothingAt(dirfd, name);
}

RemoveReport removeAt(const std::string& path, const ItemIdentity* scanned, const RemovalCheck& check) {
    RemoveReport report;
    if (auto why = refusalReason(path)) {
        report.failureCount = 1;
        report.failures.push_back(path + ": " + *why);
        return report;
    }
    // "dir/" names the entry dir itself, never what a link of that name points to.
    std::string hostPath = path;
    while (hostPath.size() > 1 && hostPath.back() == '/') hostPath.pop_back();
    platform::OpenedParent parent = platform::openParentInVolume(hostPath);
    if (!parent.folder) {
        const int error = errno;
        ++report.failureCount;
        report.failures.push_back(hostPath + ": " + std::strerror(error));
        report.gone = error == ENOENT;
        return report;
    }
    removeEntry(report, hostPath, parent.folder.get(), parent.name.c_str(), scanned, check);
    return report;
}

}  // namespace

std::optional<std::string> refusalReason(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    if (trimmed.empty()) return std::string(std::strerror(ENOENT));
    const std::string last = trimmed.substr(trimmed.rfind('/') + 1);
    if (trimmed == "/" || last.empty() || last == "." || last == "..")
        return std::string("refusing to delete a volume root or a relative folder name");
    return std::nullopt;
}

RemoveReport removeTree(const std::string& hostPath, const RemovalCheck& check) {
    return removeAt(hostPath, nullptr, check);
}

RemoveReport removeScanned(const std::string& hostPath, const ItemIdentity& scanned, const RemovalCheck& check) {
    return removeAt(hostPath, &scanned, check);
}

}  // namespace fundora::fs
