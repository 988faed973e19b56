#include "fundora/apps/Apps.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "fundora/fs/TreeWalk.h"
#include "fundora/plist/PropertyList.h"
#include "fundora/volume/Unicode.h"
#include "fundora/volume/VolumePath.h"
#include "fundora/volume/VolumeRealPath.h"

namespace fundora {
namespace {

constexpr unsigned kFoldersOnly = skipsSubdirectoryDescendants | skipsPackageDescendants | skipsHiddenFiles;

bool startsWith(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

std::string withoutAppSuffixes(std::string name) {
    for (auto at = name.find(".app"); at != std::string::npos; at = name.find(".app", at)) name.erase(at, 4);
    return name;
}

// Finds the first folder named *.app below a folder, not entering hidden folders or packages.
class FirstAppVisitor final : public fs::WalkVisitor {
public:
    explicit FirstAppVisitor(std::string root) : root_(std::move(root)) {}
    void entry(const fs::WalkContext&, int, const char*, unsigned char) override {}
    bool shouldEnter(const fs::WalkContext& ctx, int, const char* name) override {
        std::string n(name);
        if (found || n.front() == '.') return false;
        if (n.size() >= 4 && n.compare(n.size() - 4, 4, ".app") == 0) {
            found = Url(root_ + "/" + ctx.pathTo(name), true);
            return false;
        }
        return !Path::isPackageName(n);
    }
    std::optional<Url> found;

private:
    std::string root_;
};

// The visible subfolders of a folder; with `links`, also the links to folders.
std::vector<Url> listQuietly(const Url& folder, bool links = false) {
    return Path::contents(folder, true, kFoldersOnly | (links ? includesLinksToFolders : 0u));
}

// A listed folder as it may be read: a link is replaced by the path it leads to inside
// the volume, so that no read follows the volume's link on this machine's terms.
std::optional<Url> readable(const std::optional<Url>& folder) {
    if (!folder || Path::isDirectory(folder->path)) return folder;
    auto real = platform::realPathInVolume(folder->path);
    if (!real) return std::nullopt;
    return Url(*real, true);
}

// The subfolder called `name`: exactly so if present, else matching as on a Mac volume.
std::optional<Url> findFolder(const std::vector<Url>& folders, const std::string& name) {
    const std::string key = platform::Unicode::foldedKey(name);
    std::optional<Url> match;
    for (const auto& f : folders) {
        const std::string n = f.lastPathComponent();
        if (n == name) return f;
        if (platform::Unicode::foldedKey(n) == key && (!match || n < match->lastPathComponent())) match = f;
    }
    return match;
}

}  // namespace

std::shared_ptr<App> Apps::application(const Url& bundle, bool includingChildren, bool excludingSystem) {
    // A missing file, a folder in its place or unreadable bytes all read as nothing.
    auto info = platform::PropertyList::readVolumeFile(Path::append({"Contents", "Info.plist"}, bundle).path);
    if (!info || !info->dict()) return nullptr;
    auto identifier = info->string("CFBundleIdentifier");
    if (!identifier || identifier->empty()) return nullptr;  // an empty identifier names nothing
    if (excludingSystem && startsWith(*identifier, "com.apple.")) return nullptr;

    auto app = std::make_shared<App>(bundle, withoutAppSuffixes(bundle.lastPathComponent()), *identifier);
    app->version = info->string("CFBundleShortVersionString");
    app->copyright = info->string("NSHumanReadableCopyright");
    if (includingChildren) app->children = children(bundle, excludingSystem);
    return app;
}

std::vector<std::shared_ptr<App>> Apps::children(const Url& bundle, bool excludingSystem) {
    // One listing of Contents answers for three of the four folders (most bundles have
    // none of them), named as a Mac volume would match them.
    // Nested-bundle folders, and the bundles in them, may be links inside the volume.
    const Url contents = Path::append({"Contents"}, bundle);
    const std::vector<Url> inContents = Path::isDirectory(contents.path) ? listQuietly(contents, true) : std::vector<Url>{};
    const std::optional<Url> library = readable(findFolder(inContents, "Library"));
    const std::optional<Url> loginItems =
        library ? readable(findFolder(listQuietly(*library, true), "LoginItems")) : std::optional<Url>{};
    const std::optional<Url> folders[] = {library, readable(findFolder(inContents, "PlugIns")), loginItems,
                                          readable(findFolder(inContents, "XPCServices"))};
    std::vector<std::shared_ptr<App>> out;
    for (const auto& folder : folders) {
        if (!folder) continue;
        for (const auto& entry : listQuietly(*folder, true)) {
            const std::string ext = entry.pathExtension();
            if (ext != "app" && ext != "appex" && ext != "xpc") continue;
            const std::optional<Url> bundle = readable(entry);
            if (!bundle) continue;
            if (auto child = application(*bundle, false, excludingSystem)) out.push_back(std::move(child));
        }
    }
    return out;
}

namespace {

void sortByName(std::vector<std::shared_ptr<App>>& apps) {
    std::stable_sort(apps.begin(), apps.end(), [](const auto& a, const auto& b) {
        return platform::Unicode::compare(a->name, b->name) < 0;
    });
}

// The application bundles listed in `folder`, and with `subfolderDepth` > 0 those in its
// plain subfolders, in listing order (depth first). A folder that holds a
// Contents/Info.plist is a bundle even when it is not a usable application. With
// `links`, a link to a bundle inside the volume counts as the bundle; a link to a plain
// folder is not entered.
// Whether the bundle's Info.plist names an identifier (whatever application() then
// decided about it).
bool namesIdentifier(const Url& bundle) {
    auto info = platform::PropertyList::readVolumeFile(Path::append({"Contents", "Info.plist"}, bundle).path);
    if (!info || !info->dict()) return false;
    auto identifier = info->string("CFBundleIdentifier");
    return identifier && !identifier->empty();
}

// Whether a folder is there but cannot be listed (no permission, an I/O error): the
// applications in it are unknown, not absent. Missing folders, and links leading out of
// the volume, are as good as no folder.
bool unlistable(const Url& folder) {
    if (platform::openInVolume(folder.path, O_RDONLY | O_DIRECTORY | O_NONBLOCK)) return false;
    return errno != ENOENT && errno != ENOTDIR && errno != EXDEV && errno != ELOOP;
}

void collect(const Url& folder, int subfolderDepth, bool links, bool excludingSystem,
             std::vector<std::shared_ptr<App>>& out, std::vector<Url>* unreadable) {
    if (unreadable && unlistable(folder)) {
        unreadable->push_back(folder);
        return;
    }
    for (const auto& entry : listQuietly(folder, links)) {
        const bool isLink = links && !Path::isDirectory(entry.path);
        const std::optional<Url> bundle = isLink ? readable(entry) : entry;
        if (!bundle) continue;
        if (auto app = Apps::application(*bundle, true, excludingSystem)) {
            out.push_back(std::move(app));
            continue;
        }
        const bool hasInfo = Path::exists(Path::append({"Contents", "Info.plist"}, *bundle));
        const bool isBundle = hasInfo || entry.pathExtension() == "app";
        if (unreadable && isBundle && !namesIdentifier(*bundle)) unreadable->push_back(entry);
        if (isLink || subfolderDepth == 0 || Path::isPackageName(entry.lastPathComponent())) continue;
        if (hasInfo) continue;
        collect(entry, subfolderDepth - 1, links, excludingSystem, out, unreadable);
    }
}

std::vector<std::shared_ptr<App>> catalogue(int subfolderDepth, bool links, bool excludingSystem,
                                            std::vector<Url>* unreadable = nullptr) {
    std::vector<std::shared_ptr<App>> apps;
    collect(Directory::url(Directory::applications), subfolderDepth, links, excludingSystem, apps, unreadable);
    collect(Directory::url(Directory::userApplications), subfolderDepth, links, excludingSystem, apps, unreadable);
    sortByName(apps);
    return apps;
}

}  // namespace

std::vector<std::shared_ptr<App>> Apps::installed(bool excludingSystem) { return catalogue(0, false, excludingSystem); }

std::vector<std::shared_ptr<App>> Apps::installedAnywhere(bool excludingSystem, std::vector<Url>* unreadable) {
    return catalogue(kSubfolderDepth, true, excludingSystem, unreadable);
}

std::optional<std::pair<std::string, platform::Image>> Apps::builtProduct(const Url& folder) {
    const Url products = Path::append({"Products"}, folder);
    fs::UniqueFd root = platform::openInVolume(products.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_NONBLOCK);
    if (!root) return std::nullopt;
    FirstAppVisitor visitor(products.path);
    fs::walkTree(std::move(root), visitor);
    if (!visitor.found) return std::nullopt;
    std::string name = visitor.found->lastPathComponent();
    name.erase(name.size() - 4);
    return std::make_pair(name, Path::icon(visitor.found->path));
}

}  // namespace fundora
