/*
 * Builds fixture file trees that mimic a Mac volume inside a host folder. A MacVolume prefixes
 * every volume path with its root through host(), and its builders (file, folder, link,
 * libraryFolder, app, nestedBundle, infoPlist, containerMetadata) sit on top of writeFile and
 * makeFolders. The default constructor owns a TempDir, which creates a unique folder and deletes
 * it on destruction; the other constructor writes into the caller's folder and leaves it in place.
 * ContextGuard swaps the process context for the volume's and puts the previous one back when
 * destroyed. setModified, findOracleSize and icnsWithPng are standalone helpers for timestamps,
 * expected sizes and icon bytes.
 */
#include "support/MacVolume.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace stdfs = std::filesystem;
using fundora::platform::PlistValue;

TempDir::TempDir() {
    // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer;
    // data() gives one, and path_ is copied from it only after the call succeeds.
    std::string pattern = (stdfs::temp_directory_path() / "relikto-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

// Every step uses the error_code overloads or ignores return values, so the destructor never
// throws, even when the folder is already gone.
TempDir::~TempDir() {
    std::error_code ec;
    // Tests may leave read-only or unsearchable folders behind: open them up first.
    for (auto it = stdfs::recursive_directory_iterator(path_, stdfs::directory_options::skip_permission_denied, ec);
         !ec && it != stdfs::recursive_directory_iterator(); it.increment(ec)) {
        // Links are skipped because chmod follows them and would change a target outside the tree.
        // Only real folders get owner rwx, so remove_all can list and unlink their entries; the
        // root is opened the same way after the loop, since the iterator only visits entries below
        // it.
        if (it->is_directory(ec) && !it->is_symlink(ec))
            ::chmod(it->path().c_str(), 0700);
    }
    ::chmod(path_.c_str(), 0700);
    stdfs::remove_all(path_, ec);
}

// previous_ is captured in the initializer list, before install replaces the current context, so
// the destructor restores exactly what was active.
ContextGuard::ContextGuard(fundora::platform::ProcessContext context) : previous_(fundora::platform::current()) {
    fundora::platform::install(std::move(context));
}

ContextGuard::~ContextGuard() { fundora::platform::install(*previous_); }

void makeFolders(const std::string& hostPath) { stdfs::create_directories(hostPath); }

void writeFile(const std::string& hostPath, const std::string& contents) {
    // Parent folders are created first, so a deep path such as .../Contents/Resources/x.icns can
    // be written in one call.
    makeFolders(stdfs::path(hostPath).parent_path());
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out << contents;
    // The stream is checked after the write, so a failure to open and a failure to write both
    // throw with the host path.
    if (!out) throw std::runtime_error("cannot write " + hostPath);
}

std::uint64_t findOracleSize(const std::string& hostPath) {
    // -P keeps find from following links, so a link counts at its own size rather than its
    // target's. ! -type d and -mindepth 1 leave out folders and the start point, and -printf '%s'
    // prints each size in bytes on its own line.
    std::string command = "find -P '" + hostPath + "' -mindepth 1 ! -type d -printf '%s\\n'";
    FILE* pipe = ::popen(command.c_str(), "r");
    // A failed popen yields 0 instead of throwing. The loop also stops at the first token fscanf
    // cannot read as a number.
    if (!pipe) return 0;
    std::uint64_t total = 0;
    unsigned long long n = 0;
    while (std::fscanf(pipe, "%llu", &n) == 1) total += n;
    ::pclose(pipe);
    return total;
}

MacVolume::MacVolume(std::string loginName)
    : dir_(std::make_unique<TempDir>()), root_(dir_->path()), login_(std::move(loginName)) {
    folder("/Applications");
    folder(home() + "/Library/Containers");
    folder(home() + "/Library/Caches");
}

// dir_ stays null here, so nothing is deleted on destruction.
MacVolume::MacVolume(std::string rootFolder, std::string loginName)
    : root_(std::move(rootFolder)), login_(std::move(loginName)) {
    folder("/Applications");
    folder(home() + "/Library/Containers");
    folder(home() + "/Library/Caches");
}

// Plain concatenation, so volumePath must start with '/'. With root /tmp/relikto-test-abc123,
// "/Applications" maps to /tmp/relikto-test-abc123/Applications.
std::string MacVolume::host(const std::string& volumePath) const { return root() + volumePath; }

std::string MacVolume::hostHome(const std::string& relative) const {
    // An empty relative gives the home folder itself. "Library" gives <root>/Users/tester/Library
    // for the default login.
    return host(home()) + (relative.empty() ? "" : "/" + relative);
}

fundora::platform::ProcessContext MacVolume::context() const {
    fundora::platform::ProcessContext c;
    // The root is a host path, while both homes are volume paths.
    c.volumeRoot = root();
    c.processHome = home();
    c.loginName = login_;
    c.passwdHome = home();
    return c;
}

std::string MacVolume::file(const std::string& volumePath, const std::string& contents) const {
    writeFile(host(volumePath), contents);
    return host(volumePath);
}

std::string MacVolume::folder(const std::string& volumePath) const {
    makeFolders(host(volumePath));
    return host(volumePath);
}

std::string MacVolume::link(const std::string& volumePath, const std::string& target) const {
    makeFolders(stdfs::path(host(volumePath)).parent_path());
    // target is written verbatim and is not passed through host(). create_symlink throws if the
    // entry already exists.
    stdfs::create_symlink(target, host(volumePath));
    return host(volumePath);
}

std::string MacVolume::libraryFolder(const std::string& relative, std::uint64_t payloadBytes) const {
    std::string path = home() + "/Library/" + relative;
    folder(path);
    // The payload is one file of payloadBytes 'x' characters, so the folder's total size equals
    // the argument; with 0 the folder stays empty.
    if (payloadBytes > 0) file(path + "/payload.bin", std::string(payloadBytes, 'x'));
    return host(path);
}

std::string MacVolume::infoPlist(const std::string& bundleVolumePath, const PlistValue& dict, bool binary) const {
    return infoPlist(bundleVolumePath, dict, binary ? PlistForm::binary : PlistForm::xml);
}

std::string MacVolume::infoPlist(const std::string& bundleVolumePath, const PlistValue& dict, PlistForm form) const {
    return file(bundleVolumePath + "/Contents/Info.plist", plistBytes(dict, form));
}

std::string MacVolume::containerMetadata(const std::string& folderName, const std::string& identifier) const {
    PlistValue::Dict metadata{{"MCMMetadataIdentifier", identifier},
                              {"MCMMetadataContentClass", 2},
                              {"MCMMetadataUUID", "6F1C0C9E-3E55-4E8B-9D0B-2A4C8E0F5B11"}};
    // The metadata file is written as a binary plist inside ~/Library/Containers/<folderName>, and
    // that folder is made if it is absent.
    return file(home() + "/Library/Containers/" + folderName + "/.com.apple.containermanagerd.metadata.plist",
                plistBytes(PlistValue(metadata), PlistForm::binary));
}

void MacVolume::setModified(const std::string& hostPath, std::int64_t seconds, bool below) {
    // Access and modification times both get the same value, with zero nanoseconds.
    const struct timespec times[2] = {{static_cast<time_t>(seconds), 0}, {static_cast<time_t>(seconds), 0}};
    std::error_code ec;
    // symlink_status keeps a link to a folder from being descended. Children are stamped before
    // hostPath itself, and AT_SYMLINK_NOFOLLOW stamps links rather than their targets. Iteration
    // errors end the walk silently.
    if (below && stdfs::is_directory(stdfs::symlink_status(hostPath, ec)))
        for (auto it = stdfs::recursive_directory_iterator(hostPath, ec); !ec && it != stdfs::recursive_directory_iterator();
             it.increment(ec))
            ::utimensat(AT_FDCWD, it->path().c_str(), times, AT_SYMLINK_NOFOLLOW);
    ::utimensat(AT_FDCWD, hostPath.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

std::string MacVolume::app(const AppSpec& spec) const {
    PlistValue::Dict info;
    if (spec.identifier) info["CFBundleIdentifier"] = *spec.identifier;
    if (spec.version) info["CFBundleShortVersionString"] = *spec.version;
    // The executable is named after the bundle folder's stem: "/Applications/Slack.app" gives
    // "Slack".
    info["CFBundleExecutable"] = stdfs::path(spec.bundlePath).stem().string();
    if (!spec.iconFile.empty()) {
        info["CFBundleIconFile"] = spec.iconFile;
        std::string name = spec.iconFile;
        // The Info.plist keeps iconFile as given, while the file on disk gets .icns appended when
        // it is missing. "Code" becomes Code.icns, and "electron.icns" stays as it is.
        if (name.size() < 5 || name.substr(name.size() - 5) != ".icns") name += ".icns";
        file(spec.bundlePath + "/Contents/Resources/" + name, icnsWithPng());
    }
    // binaryPlist takes precedence over plistForm.
    infoPlist(spec.bundlePath, PlistValue(info), spec.binaryPlist ? PlistForm::binary : spec.plistForm);
    // The literal is split so the hex escape ends after 7f. Written as one literal, \x7fELF would
    // read E and F as further hex digits.
    file(spec.bundlePath + "/Contents/MacOS/" + stdfs::path(spec.bundlePath).stem().string(), "\x7f" "ELF");
    if (spec.appStoreReceipt) file(spec.bundlePath + "/Contents/_MASReceipt/receipt", "receipt");
    return host(spec.bundlePath);
}

std::string MacVolume::nestedBundle(const std::string& appVolumePath, const std::string& relativeFolder,
                                    const std::string& bundleName, const std::string& identifier) const {
    std::string bundle = appVolumePath + "/" + relativeFolder + "/" + bundleName;
    PlistValue::Dict info;
    info["CFBundleIdentifier"] = identifier;
    // A nested bundle gets only an identifier in an XML Info.plist, with no executable or icon.
    infoPlist(bundle, PlistValue(info), false);
    return host(bundle);
}

std::string icnsWithPng() {
    // The smallest valid PNG: one transparent pixel.
    static const unsigned char png[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
        0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0x00, 0x01, 0x00, 0x00,
        0x05, 0x00, 0x01, 0x0D, 0x0A, 0x2D, 0xB4, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE,
        0x42, 0x60, 0x82};
    auto be32 = [](std::uint32_t v) {
        return std::string{static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
                           static_cast<char>(v)};
    };
    std::string image(reinterpret_cast<const char*>(png), sizeof png);
    // Each icns element is a four-letter type plus a big-endian length that counts its own eight
    // header bytes. The file header has the same shape, with a length covering the whole file.
    std::string element = "ic07" + be32(static_cast<std::uint32_t>(8 + image.size())) + image;
    return "icns" + be32(static_cast<std::uint32_t>(8 + element.size())) + element;
}

}  // namespace testsupport
