#pragma once
// Builds small Mac volumes in temporary folders for tests and benchmarks: the one
// place where fixtures are written. A MacVolume owns its folder and deletes it.
//
// Paths given to the builder are volume paths ("/Applications/A.app"); host() maps
// them to this machine. install() makes the volume the process context (root, home,
// login name) for as long as the returned guard lives.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fundora/platform/ProcessContext.h"
#include "fundora/plist/PropertyList.h"
#include "support/PlistForms.h"

namespace testsupport {

// A fresh empty folder below the system's temporary folder, removed with its contents.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// Restores the previous process context when it goes out of scope.
class ContextGuard {
public:
    explicit ContextGuard(fundora::platform::ProcessContext context);
    ~ContextGuard();
    ContextGuard(const ContextGuard&) = delete;
    ContextGuard& operator=(const ContextGuard&) = delete;

private:
    std::shared_ptr<const fundora::platform::ProcessContext> previous_;
};

// Writes a file (making its folders) at a host path.
void writeFile(const std::string& hostPath, const std::string& contents = "");
void makeFolders(const std::string& hostPath);
// Sum of the sizes `find -P DIR -mindepth 1 ! -type d` reports: the size oracle.
std::uint64_t findOracleSize(const std::string& hostPath);

struct AppSpec {
    std::string bundlePath;   // volume path of the .app folder
    std::optional<std::string> identifier;
    std::optional<std::string> version;
    bool binaryPlist = false;
    bool appStoreReceipt = false;
    std::string iconFile;     // CFBundleIconFile; a real icns is written when set
    PlistForm plistForm = PlistForm::xml;  // the Info.plist's form when not binaryPlist
};

class MacVolume {
public:
    // A volume in a fresh temporary folder, deleted with the object.
    explicit MacVolume(std::string loginName = "tester");
    // A volume written into an existing folder, which is kept.
    MacVolume(std::string rootFolder, std::string loginName);

    const std::string& root() const { return root_; }
    std::string home() const { return "/Users/" + login_; }  // volume path
    std::string host(const std::string& volumePath) const;   // host path
    std::string hostHome(const std::string& relative = "") const;

    // The process context of this volume (home = /Users/<login>).
    fundora::platform::ProcessContext context() const;
    ContextGuard install() const { return ContextGuard(context()); }

    // Builders; all take volume paths and return the host path written.
    std::string file(const std::string& volumePath, const std::string& contents = "") const;
    std::string folder(const std::string& volumePath) const;
    std::string link(const std::string& volumePath, const std::string& target) const;
    // A home Library entry: "Caches/com.x.y" -> /Users/<login>/Library/Caches/com.x.y.
    std::string libraryFolder(const std::string& relative, std::uint64_t payloadBytes = 0) const;

    // An application bundle with Contents/Info.plist (XML or binary) and, optionally,
    // a _MASReceipt and an icon. Returns the bundle's host path.
    std::string app(const AppSpec& spec) const;
    // A bundle nested in an app: `relativeFolder` is e.g. "Contents/XPCServices".
    std::string nestedBundle(const std::string& appVolumePath, const std::string& relativeFolder,
                             const std::string& bundleName, const std::string& identifier) const;
    std::string infoPlist(const std::string& bundleVolumePath, const fundora::platform::PlistValue& dict,
                          bool binary) const;
    std::string infoPlist(const std::string& bundleVolumePath, const fundora::platform::PlistValue& dict,
                          PlistForm form) const;
    // A container's metadata file naming its owner (as containermanagerd writes it), in
    // ~/Library/Containers/<folderName>.
    std::string containerMetadata(const std::string& folderName, const std::string& identifier) const;
    // Sets the modification time of a host path (and, with `below`, of everything in it).
    static void setModified(const std::string& hostPath, std::int64_t secondsSince1970, bool below = true);

private:
    std::unique_ptr<TempDir> dir_;
    std::string root_;
    std::string login_;
};

// A minimal .icns container holding one PNG image ("ic07").
std::string icnsWithPng();

}  // namespace testsupport
