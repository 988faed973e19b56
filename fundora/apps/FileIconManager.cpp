/*
 * Finds an application's icon by reading CFBundleIconFile from the bundle's Info.plist and
 * checking that the file loads as an image, falling back to the workspace icon. Results are kept
 * by name in a mutex-guarded map.
 */
#include "fundora/apps/FileIconManager.h"

#include <optional>

#include "fundora/Path.h"
#include "fundora/platform/ImageFile.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/plist/PropertyList.h"

namespace fundora {
namespace {

std::optional<platform::Image> iconFileOf(const std::string& hostBundlePath) {
    const Url contents = Path::append({"Contents"}, Url(hostBundlePath, true));
    auto info = platform::PropertyList::readVolumeFile(Path::append({"Info.plist"}, contents).path);
    if (!info) return std::nullopt;
    auto file = info->string("CFBundleIconFile");
    if (!file || file->empty()) return std::nullopt;
    // A name without the .icns extension gets it: "AppIcon" becomes "AppIcon.icns", which is then
    // looked up under Contents/Resources.
    if (file->size() < 5 || file->compare(file->size() - 5, 5, ".icns") != 0) *file += ".icns";
    const Url icon = Path::append({"Resources", *file}, contents);
    if (!platform::loadsAsImage(icon.path)) return std::nullopt;
    return platform::Image::file(icon.path);
}

std::optional<platform::Image> bundleIcon(const std::string& volumeBundlePath) {
    // Turns a path on the volume into a host path before the bundle is read.
    return iconFileOf(platform::current()->hostPath(volumeBundlePath));
}

}  // namespace

platform::Image FileIconManager::bundleIconAt(const std::string& hostBundlePath) {
    if (auto found = iconFileOf(hostBundlePath)) return *found;
    return Path::icon(hostBundlePath);
}

FileIconManager& FileIconManager::shared() {
    static FileIconManager manager;
    return manager;
}

platform::Image FileIconManager::icon(const std::string& applicationName) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = cache_.find(applicationName); it != cache_.end()) return it->second;
    }
    std::optional<platform::Image> found = bundleIcon("/Applications/" + applicationName + ".app");
    if (!found) found = bundleIcon("/System/Applications/" + applicationName + ".app");
    // After this line found always holds a value, so the dereferences below never meet an empty
    // optional.
    if (!found)
        found = Path::icon(platform::current()->hostPath("/Applications/" + applicationName + ".app"));
    std::lock_guard lock(mutex_);
    cache_[applicationName] = *found;
    return *found;
}

void FileIconManager::clear() {
    std::lock_guard lock(mutex_);
    cache_.clear();
}

}  // namespace fundora
