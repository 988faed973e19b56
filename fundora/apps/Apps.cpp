#include "fundora/apps/Apps.h"

#include <algorithm>
#include <fcntl.h>

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "fundora/fs/TreeWalk.h"
#include "fundora/platform/PropertyList.h"
#include "fundora/platform/Unicode.h"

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

}  // namespace

std::shared_ptr<App> Apps::application(const Url& bundle, bool includingChildren, bool excludingSystem) {
    const Url plist = Path::append({"Contents", "Info.plist"}, bundle);
    if (!Path::exists(plist)) return nullptr;
    auto info = platform::PropertyList::readFile(plist.path);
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
    static const std::vector<std::vector<std::string>> folders = {
        {"Contents", "Library"},
        {"Contents", "PlugIns"},
        {"Contents", "Library", "LoginItems"},
        {"Contents", "XPCServices"},
    };
    std::vector<std::shared_ptr<App>> out;
    for (const auto& components : folders) {
        const Url folder = Path::append(components, bundle);
        if (!Path::isDirectory(folder.path)) continue;
        for (const auto& entry : Path::contents(folder, true, kFoldersOnly)) {
            const std::string ext = entry.pathExtension();
            if (ext != "app" && ext != "appex" && ext != "xpc") continue;
            if (auto child = application(entry, false, excludingSystem)) out.push_back(std::move(child));
        }
    }
    return out;
}

std::vector<std::shared_ptr<App>> Apps::installed(bool excludingSystem) {
    std::vector<Url> bundles = Path::contents(Directory::url(Directory::applications), true, kFoldersOnly);
    std::vector<Url> more = Path::contents(Directory::url(Directory::userApplications), true, kFoldersOnly);
    bundles.insert(bundles.end(), more.begin(), more.end());
    std::vector<std::shared_ptr<App>> apps;
    for (const auto& bundle : bundles)
        if (auto app = application(bundle, true, excludingSystem)) apps.push_back(std::move(app));
    std::stable_sort(apps.begin(), apps.end(), [](const auto& a, const auto& b) {
        return platform::Unicode::compare(a->name, b->name) < 0;
    });
    return apps;
}

std::optional<std::pair<std::string, platform::Image>> Apps::builtProduct(const Url& folder) {
    const Url products = Path::append({"Products"}, folder);
    fs::UniqueFd root = fs::openFolderAt(AT_FDCWD, products.path.c_str());
    if (!root) return std::nullopt;
    FirstAppVisitor visitor(products.path);
    fs::walkTree(std::move(root), visitor);
    if (!visitor.found) return std::nullopt;
    std::string name = visitor.found->lastPathComponent();
    name.erase(name.size() - 4);
    return std::make_pair(name, Path::icon(visitor.found->path));
}

}  // namespace fundora
