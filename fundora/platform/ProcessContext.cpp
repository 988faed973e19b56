/*
 * Builds the ProcessContext that describes where the process runs and maps paths between the
 * scanned volume and the host. fromEnvironment() fills in home, login name, sandbox id, the macOS
 * version read from the volume, and the root's identity. thisComputer() adds a system root and
 * flatpak and snap locations. current() returns the installed context, built from the environment
 * on first need unless install() replaced it.
 */
#include "fundora/platform/ProcessContext.h"

#include <pwd.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <cstdlib>
#include <vector>

#include "fundora/plist/PropertyList.h"
#include "fundora/platform/ServiceSlot.h"

namespace fundora::platform {
namespace {

ServiceSlot<const ProcessContext>& contextSlot() {
    static ServiceSlot<const ProcessContext> context(
        [] { return std::make_shared<const ProcessContext>(ProcessContext::fromEnvironment()); });
    return context;
}

struct PasswordEntry {
    std::string name;
    std::string home;
};

std::optional<PasswordEntry> passwordEntry() {
    passwd entry{};
    passwd* found = nullptr;
    // sysconf gives -1 when there is no set limit; 16384 bytes is used then.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    // A zero return with `found` null means the uid has no entry; both cases give none.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr)
        return std::nullopt;
    // Null fields become empty strings.
    return PasswordEntry{found->pw_name ? found->pw_name : "", found->pw_dir ? found->pw_dir : ""};
}

}  // namespace

std::optional<RootIdentity> rootIdentity(const std::string& folder) {
    struct statx st {};
    // The mount id is kept only if the kernel reports it in stx_mask; otherwise mountId keeps its
    // default.
    if (::statx(AT_FDCWD, folder.c_str(), AT_STATX_SYNC_AS_STAT, STATX_INO | STATX_MNT_ID, &st) != 0)
        return std::nullopt;
    RootIdentity id;
    id.device = makedev(st.stx_dev_major, st.stx_dev_minor);
    id.inode = st.stx_ino;
    if (st.stx_mask & STATX_MNT_ID) id.mountId = st.stx_mnt_id;
    return id;
}

std::optional<MacVersion> parseVersion(const std::string& text) {
    MacVersion v{0, 0, 0};
    int* parts[] = {&v.major, &v.minor, &v.patch};
    size_t pos = 0;
    for (int i = 0; i < 3 && pos <= text.size(); ++i) {
        size_t end = text.find('.', pos);
        std::string piece = text.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        if (piece.empty() || piece.size() > 6 || piece.find_first_not_of("0123456789") != std::string::npos)
            return i == 0 ? std::nullopt : std::optional<MacVersion>(v);
        *parts[i] = std::stoi(piece);
        if (end == std::string::npos) break;
        pos = end + 1;
    }
    return v;
}

std::optional<MacVersion> readSystemVersion(const std::string& volumeRoot) {
    // A context holding only the root, used just for its hostPath() mapping.
    ProcessContext probe;
    probe.volumeRoot = volumeRoot;
    auto plist = PropertyList::readVolumeFile(volumeRoot.empty() ? "/" : volumeRoot,
                                              probe.hostPath("/System/Library/CoreServices/SystemVersion.plist"));
    if (!plist) return std::nullopt;
    auto text = plist->string("ProductVersion");
    if (!text) return std::nullopt;
    return parseVersion(*text);
}

ProcessContext ProcessContext::fromEnvironment(const std::string& volumeRoot) {
    ProcessContext c;
    c.volumeRoot = volumeRoot.empty() ? "/" : volumeRoot;
    auto pw = passwordEntry();
    // Home prefers HOME over the password entry; login name prefers the password entry over USER.
    if (const char* home = std::getenv("HOME"); home && *home) c.processHome = home;
    else if (pw) c.processHome = pw->home;
    if (pw) c.passwdHome = pw->home;
    if (pw && !pw->name.empty()) c.loginName = pw->name;
    else if (const char* user = std::getenv("USER"); user && *user) c.loginName = user;
    if (const char* sandbox = std::getenv("APP_SANDBOX_CONTAINER_ID")) c.sandboxContainerId = sandbox;
    // 14.0.0 stands in when the version file is missing or unreadable.
    c.macVersion = readSystemVersion(c.volumeRoot).value_or(MacVersion{14, 0, 0});
    // Root identity is recorded only for a volume root other than "/".
    if (c.volumeRoot != "/") c.rootIdentity = platform::rootIdentity(c.volumeRoot);
    return c;
}

// Starts from the environment at "/". The flatpak system folder defaults to /var/lib/flatpak under
// the system root, and FLATPAK_SYSTEM_DIR overrides it.
ProcessContext ProcessContext::thisComputer(const std::string& home, const std::string& systemRoot) {
    ProcessContext c = fromEnvironment("/");
    c.source = Source::thisComputer;
    c.systemRoot = normalizedVolumePath(systemRoot.empty() ? "/" : systemRoot);
    c.flatpak.systemDir = c.systemPath("/var/lib/flatpak");
    const bool ownSystem = c.systemRoot == "/";
    auto variable = [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        if (!value || !*value) return std::nullopt;
        return std::string(value);
    };
    if (auto dir = variable("FLATPAK_SYSTEM_DIR")) c.flatpak.systemDir = *dir;
    c.sandbox.snapVariable = variable("SNAP").has_value();
    if (auto dir = variable("FLATPAK_CONFIG_DIR")) c.flatpak.configDir = *dir;
    uid_t owner = getuid();
    // With no home given, XDG_RUNTIME_DIR is the runtime folder only when the system root is "/".
    if (home.empty()) {
        c.flatpak.userDir = variable("FLATPAK_USER_DIR");
        if (auto dir = variable("XDG_RUNTIME_DIR"); dir && ownSystem) {
            c.flatpak.runtimeDir = *dir;
            return c;
        }
    } else {
        c.processHome = normalizedVolumePath(home);
        struct stat st {};
        // With a home given, the runtime folder follows the home's owner: a home owned by uid 1000
        // under system root "/mnt/sys" gives "/mnt/sys/run/user/1000"; if stat fails, the process
        // uid is used.
        if (::stat(c.processHome.c_str(), &st) == 0) owner = st.st_uid;
    }
    c.flatpak.runtimeDir = c.systemPath("/run/user/" + std::to_string(owner));
    return c;
}

// Root "/mnt/x/" with "/var/lib" gives "/mnt/x/var/lib", and "/" gives "/mnt/x".
std::string ProcessContext::systemPath(const std::string& path) const {
    const std::string normal = normalizedVolumePath(path);
    if (systemRoot.empty() || systemRoot == "/") return normal;
    std::string root = systemRoot;
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return normal == "/" ? root : root + normal;
}

// Always returns an absolute path: "a//b/./../c" gives "/a/c", and "" or "/.." gives "/".
std::string normalizedVolumePath(const std::string& volumePath) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    // <= so the piece after the last slash is handled too; start then passes the end.
    while (start <= volumePath.size()) {
        std::size_t slash = volumePath.find('/', start);
        if (slash == std::string::npos) slash = volumePath.size();
        std::string piece = volumePath.substr(start, slash - start);
        if (piece == "..") {
            if (!parts.empty()) parts.pop_back();  // ".." at the root stays at the root
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(std::move(piece));
        }
        start = slash + 1;
    }
    std::string out;
    for (const auto& p : parts) out += "/" + p;
    return out.empty() ? "/" : out;
}

namespace {
// The volume root without trailing slashes ("/" stays "/").
std::string trimmedRoot(std::string root) {
    while (root.size() > 1 && root.back() == '/') root.pop_back();
    return root;
}
}  // namespace

// Root "/Volumes/Mac/" with "/Users/x" gives "/Volumes/Mac/Users/x".
std::string ProcessContext::hostPath(const std::string& volumePath) const {
    const std::string path = normalizedVolumePath(volumePath);
    const std::string root = trimmedRoot(volumeRoot);
    if (root.empty() || root == "/") return path;
    return path == "/" ? root : root + path;
}

std::string ProcessContext::volumePath(const std::string& host) const {
    const std::string root = trimmedRoot(volumeRoot);
    if (root.empty() || root == "/") return host;
    if (host == root) return "/";
    // Strips the root only at a component boundary: with root "/mnt/mac", "/mnt/mac/Users" gives
    // "/Users" but "/mnt/macintosh" is returned unchanged, not normalized.
    if (host.size() > root.size() && host.compare(0, root.size(), root) == 0 && host[root.size()] == '/')
        return host.substr(root.size());
    return host;
}

std::shared_ptr<const ProcessContext> current() { return contextSlot().get(); }

// Later current() calls get the new context; holders of an earlier pointer keep the one they had.
void install(ProcessContext context) { contextSlot().install(std::make_shared<const ProcessContext>(std::move(context))); }

}  // namespace fundora::platform
