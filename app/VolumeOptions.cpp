/*
 * Turns the root and home options into a process context. The root is checked first. After that,
 * either the homes found on the volume decide the context, or the process environment supplies it
 * and a given home replaces its home.
 */
#include "VolumeOptions.h"

#include "fundora/Path.h"
#include "fundora/volumes/VolumeHomes.h"

namespace relikto {
namespace {

// A lone "/" is kept, so the root never becomes empty: "/Volumes/Mac//" becomes "/Volumes/Mac",
// and "/" stays "/".
std::string withoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

VolumeContext volumeContext(const std::string& rootOption, const std::string& homeOption) {
    const std::string root = withoutTrailingSlashes(rootOption.empty() ? "/" : rootOption);
    if (root.front() != '/') return {std::nullopt, "the volume root must be an absolute path: " + root};
    if (!fundora::Path::isDirectory(root)) return {std::nullopt, "the volume root is not a folder: " + root};
    if (homeOption.empty() && root != "/") {
        auto homes = fundora::volumes::homesOn(root);
        if (homes.empty()) return {std::nullopt, root + " holds no Mac volume: " + homes.refusalText()};
        if (homes.names.size() > 1) return {std::nullopt, {}, std::move(homes.names)};
        return {fundora::volumes::contextForHome(root, homes.names.front()), {}};
    }
    auto context = fundora::platform::ProcessContext::fromEnvironment(root);
    if (!homeOption.empty()) {
        std::string home = withoutTrailingSlashes(homeOption);
        // A host path under the root loses the root prefix. With root "/Volumes/Mac", the home
        // "/Volumes/Mac/Users/u" becomes "/Users/u"; a home already given as a volume path is left
        // as it is.
        if (root != "/" && home.rfind(root + "/", 0) == 0) home = home.substr(root.size());
        if (home.front() != '/') return {std::nullopt, "the home must be an absolute path on the volume: " + home};
        context.processHome = home;
    }
    return {context, {}};
}

}  // namespace relikto
