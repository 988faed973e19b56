/*
 * Builds a Mac volume inside an outer folder, fills the rest of that outer folder with canary
 * remnants, and replaces one folder on the remnants' road with a link whose target tests whether a
 * finder stays inside the volume. build() writes the canary first, then the MacVolume at
 * <outer>/volume, then any helper links or real remnants the escape kind needs. Only last does it
 * remove the real folder and put the link in its place. canaryState() fingerprints <outer> without
 * the volume, so a test compares it before and after a scan or a cleaning.
 */
#include "support/HostileVolume.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

namespace testsupport {
namespace {

namespace stdfs = std::filesystem;

constexpr const char* kCanaryName = "com.host.canary";

// Volume path of the link, and the folder that holds it.
std::string linkPath(HostileVolume::Spot spot) {
    switch (spot) {
        case HostileVolume::Spot::home: return "/Users/u";
        case HostileVolume::Spot::library: return "/Users/u/Library";
        case HostileVolume::Spot::containers: return "/Users/u/Library/Containers";
        case HostileVolume::Spot::caches: return "/Users/u/Library/Caches";
        case HostileVolume::Spot::container: return "/Users/u/Library/Containers/com.gone.Link";
    }
    // Reached only for a value outside the enum.
    return "";
}

std::string folderOf(const std::string& volumePath) { return volumePath.substr(0, volumePath.rfind('/')); }

// "../" repeated just often enough to climb from the link's folder to <outer>.
std::string climbToOuter(const std::string& link) {
    // Each '/' in the link's volume path counts one level: "/Users/u/Library" has three, and from
    // its folder volume/Users/u three ".." climb to volume/Users, then volume, then <outer>.
    const auto depth = std::count(link.begin(), link.end(), '/');  // components of the folder, plus one
    std::string up;
    for (long i = 0; i < depth; ++i) up += i == 0 ? ".." : "/..";
    return up;
}

// Where the real Containers and Caches live when the link stays inside the volume.
struct InsideLayout {
    std::string target;      // the link's target (volume path)
    std::string containers;  // volume paths of the real folders
    std::string caches;
};

InsideLayout insideLayout(HostileVolume::Spot spot) {
    const std::string lib = "/Users/u/Library";
    // For home and library the real Containers and Caches sit below the target; for containers or
    // caches the target is itself the real folder while the other stays in Library; for a single
    // container both stay in place and the target holds neither.
    switch (spot) {
        case HostileVolume::Spot::home:
            return {"/Users/real", "/Users/real/Library/Containers", "/Users/real/Library/Caches"};
        case HostileVolume::Spot::library:
            return {"/Users/u/RealLibrary", "/Users/u/RealLibrary/Containers", "/Users/u/RealLibrary/Caches"};
        case HostileVolume::Spot::containers: return {"/Users/u/RealContainers", "/Users/u/RealContainers", lib + "/Caches"};
        case HostileVolume::Spot::caches: return {"/Users/u/RealCaches", lib + "/Containers", "/Users/u/RealCaches"};
        case HostileVolume::Spot::container: return {"/Users/u/Elsewhere", lib + "/Containers", lib + "/Caches"};
    }
    return {};
}

void fingerprint(const stdfs::path& folder, const stdfs::path& relative, const std::string& skipped,
                 std::ostringstream& out) {
    std::vector<stdfs::path> names;
    std::error_code ec;
    // A folder that cannot be opened sets ec and contributes nothing; sorting makes the output
    // independent of directory order.
    for (const auto& e : stdfs::directory_iterator(folder, ec)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    for (const auto& name : names) {
        // skipped applies only at the top level, so a deeper entry with the same name is still
        // fingerprinted.
        if (relative.empty() && name == skipped) continue;
        const stdfs::path full = folder / name;
        struct stat st {};
        // lstat describes a link itself rather than its target; an entry that vanished between
        // listing and lstat is left out.
        if (::lstat(full.c_str(), &st) != 0) continue;
        // The type bits are printed in octal, with the inode and the modification time to the
        // nanosecond: deleting and recreating an entry changes its inode, and rewriting it changes
        // its time.
        out << (relative / name).string() << ' ' << std::oct << (st.st_mode & S_IFMT) << std::dec << ' '
            << st.st_ino << ' ' << st.st_mtim.tv_sec << '.' << st.st_mtim.tv_nsec;
        if (S_ISREG(st.st_mode)) out << ' ' << st.st_size;
        if (S_ISLNK(st.st_mode)) out << " -> " << stdfs::read_symlink(full, ec).string();
        out << '\n';
        // Recursion enters only real folders, since lstat reports a link as a link; a link into
        // the canary, or a loop, is listed but never entered.
        if (S_ISDIR(st.st_mode)) fingerprint(full, relative / name, skipped, out);
    }
}

}  // namespace

std::string fingerprintExcept(const std::string& folder, const std::string& skipped) {
    std::ostringstream out;
    fingerprint(folder, "", skipped, out);
    return out.str();
}

// dir_ is declared before outer_, so outer_ can read its path.
HostileVolume::HostileVolume(Spot spot, Escape escape) : dir_(std::make_unique<TempDir>()), outer_(dir_->path()) {
    build(spot, escape);
}

// With a given outer folder, dir_ stays empty and nothing is deleted with the object.
HostileVolume::HostileVolume(const std::string& outer, Spot spot, Escape escape) : outer_(outer) {
    build(spot, escape);
}

void HostileVolume::build(Spot spot, Escape escape) {
    // The canary: remnant-like folders wherever an escaped finder would look.
    for (const std::string folder : {"", "/Containers", "/Caches", "/Library/Containers", "/Library/Caches",
                                     "/Users/u/Library/Containers", "/Users/u/Library/Caches"})
        writeFile(outer_ + folder + "/" + kCanaryName + "/data", std::string(100, 'c'));

    // The volume is made after the canary; its folders, including the one about to become a link,
    // exist before remove_all below.
    volume_ = std::make_unique<MacVolume>(outer_ + "/volume", "u");
    const MacVolume& v = *volume_;
    const std::string link = linkPath(spot);
    const std::string folder = folderOf(link);

    std::string target;
    switch (escape) {
        // canary and slash are absolute targets; climb is relative to the link's folder.
        case Escape::canary: target = outer_; break;
        case Escape::slash: target = "/"; break;
        case Escape::climb: target = climbToOuter(link); break;
        case Escape::chain:
            // Relative hops beside the link, then the canary's absolute host path.
            v.link(folder + "/chain-b", outer_);
            v.link(folder + "/chain-a", "chain-b");
            target = "chain-a";
            break;
        case Escape::loop: {
            // other is "<last component>-loop" and points back at the spot's name, while the
            // spot's link points at other: for the library spot, Library -> Library-loop ->
            // Library, with no end.
            const std::string other = link.substr(link.rfind('/') + 1) + "-loop";
            v.link(folder + "/" + other, link.substr(link.rfind('/') + 1));
            target = other;
            break;
        }
        case Escape::inside: {
            const InsideLayout layout = insideLayout(spot);
            v.file(layout.containers + "/com.gone.InsideA/data", std::string(100, 'a'));
            v.file(layout.caches + "/com.gone.insideb/data", std::string(100, 'b'));
            // Making the target ensures it exists even when no remnant lies below it, as with the
            // single container, whose target Elsewhere holds neither.
            v.folder(layout.target);
            target = layout.target;
            break;
        }
    }
    std::error_code ec;
    // Removes the real folder MacVolume made at the link's place so that the link can take it; ec
    // swallows errors such as the folder being absent.
    stdfs::remove_all(v.host(link), ec);
    v.link(link, target);
}

// Skipping "volume" keeps the volume's own changes out; only a change in the canary alters the
// result.
std::string HostileVolume::canaryState() const { return fingerprintExcept(outer_, "volume"); }

const std::vector<std::string>& HostileVolume::canaryNames() {
    // "volume" is listed too, because an escape into <outer> itself would see the volume's folder
    // beside the canary.
    static const std::vector<std::string> names = {kCanaryName, "volume"};
    return names;
}

const std::vector<std::string>& HostileVolume::insideRemnants() {
    static const std::vector<std::string> names = {"com.gone.InsideA", "com.gone.insideb"};
    return names;
}

std::string HostileVolume::name(Spot spot) {
    switch (spot) {
        case Spot::home: return "Home";
        case Spot::library: return "Library";
        case Spot::containers: return "Containers";
        case Spot::caches: return "Caches";
        case Spot::container: return "Container";
    }
    return "";
}

std::string HostileVolume::name(Escape escape) {
    switch (escape) {
        case Escape::canary: return "ToCanary";
        case Escape::slash: return "ToSlash";
        case Escape::climb: return "Climbing";
        case Escape::chain: return "Chain";
        case Escape::loop: return "Loop";
        case Escape::inside: return "Inside";
    }
    return "";
}

}  // namespace testsupport
