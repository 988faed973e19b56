#include "fundora/fs/RemoveTree.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fundora/fs/TreeWalk.h"

namespace fundora::fs {
namespace {

class RemoveVisitor final : public WalkVisitor {
public:
    RemoveVisitor(RemoveReport& report, std::string root) : report_(report), root_(std::move(root)) {}

    void entry(const WalkContext& ctx, int dirfd, const char* name, unsigned char) override {
        if (::unlinkat(dirfd, name, 0) != 0) {
            // A folder put in place of a file since the listing: leave it, it was not listed.
            if (errno == EISDIR) return record(ctx.pathTo(name), "became a folder during deletion; left in place");
            fail(ctx.pathTo(name), errno);
        }
    }

    void leftFolder(const WalkContext& ctx, int parentfd, const char* name) override {
        // A folder left non-empty by an earlier failure has already been reported.
        if (::unlinkat(parentfd, name, AT_REMOVEDIR) != 0 && !(errno == ENOTEMPTY && report_.failureCount > 0))
            fail(ctx.pathTo(name), errno);
    }

    void skippedMountPoint(const WalkContext& ctx, int, const char* name) override {
        record(ctx.pathTo(name), "another file system is mounted here; not entered");
    }

    void failed(const WalkContext&, const std::string& path, int error) override { fail(path, error); }

    void fail(const std::string& relative, int error) {
        if (error == ENOENT) return;  // already gone: that is what we wanted
        record(relative, std::strerror(error));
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

bool nothingAt(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) != 0 && errno == ENOENT;
}

}  // namespace

RemoveReport removeTree(const std::string& path) {
    RemoveReport report;
    // "dir/" would make lstat follow a link named dir; the item itself is meant.
    std::string hostPath = path;
    while (hostPath.size() > 1 && hostPath.back() == '/') hostPath.pop_back();
    const std::string last = hostPath.substr(hostPath.rfind('/') + 1);
    if (hostPath == "/" || last == "." || last == "..") {
        report.failureCount = 1;
        report.failures.push_back(path + ": refusing to delete a volume root or a relative folder name");
        return report;
    }
    auto failWith = [&](const std::string& reason) {
        ++report.failureCount;
        report.failures.push_back(hostPath + ": " + reason);
    };
    struct stat st {};
    if (hostPath.empty() || ::lstat(hostPath.c_str(), &st) != 0) {
        failWith(std::strerror(hostPath.empty() ? ENOENT : errno));
        report.gone = nothingAt(hostPath);
        return report;
    }
    if (!S_ISDIR(st.st_mode)) {
        if (::unlink(hostPath.c_str()) != 0) failWith(std::strerror(errno));
        report.gone = nothingAt(hostPath);
        return report;
    }
    UniqueFd root = openFolderAt(AT_FDCWD, hostPath.c_str());
    if (!root) {
        // Swapped for a link or a file after the check: remove that, not what it points to.
        if ((errno == ELOOP || errno == ENOTDIR) && ::unlink(hostPath.c_str()) == 0) {
            report.gone = nothingAt(hostPath);
            return report;
        }
        failWith(std::strerror(errno));
        report.gone = nothingAt(hostPath);
        return report;
    }
    RemoveVisitor visitor(report, hostPath);
    WalkOptions options;
    options.listBeforeVisiting = true;
    walkTree(std::move(root), visitor, options);
    if (::rmdir(hostPath.c_str()) != 0 && !(errno == ENOTEMPTY && report.failureCount > 0))
        visitor.fail(".", errno);
    report.gone = nothingAt(hostPath);
    return report;
}

}  // namespace fundora::fs
