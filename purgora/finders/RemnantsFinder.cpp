#include "purgora/finders/RemnantsFinder.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "fundora/fs/BoundedFile.h"
#include "fundora/fs/UniqueFd.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/apps/Apps.h"
#include "fundora/plist/PropertyList.h"
#include "fundora/text/Strings.h"
#include "fundora/volume/Unicode.h"
#include "fundora/volume/VolumePath.h"
#include "purgora/finders/RemnantSizing.h"
#include "purgora/keep/KeepFilter.h"

namespace purgora {
namespace {

using fundora::Directory;
using fundora::Path;
using fundora::platform::format;
using fundora::platform::L;
namespace PropertyList = fundora::platform::PropertyList;
namespace Unicode = fundora::platform::Unicode;
using fundora::platform::StringTable;

bool isAppleFolder(const std::string& name) { return name.rfind("com.apple.", 0) == 0; }

// The visible subfolders of ~/Library/Caches, without Apple's own.
std::vector<Url> cacheFolders() {
    std::vector<Url> folders = Path::contents(
        Directory::url(Directory::caches), true,
        fundora::skipsSubdirectoryDescendants | fundora::skipsPackageDescendants | fundora::skipsHiddenFiles);
    std::erase_if(folders, [](const Url& u) { return isAppleFolder(u.lastPathComponent()); });
    return folders;
}

bool hasThreeParts(const std::string& name) { return std::count(name.begin(), name.end(), '.') == 2; }

// The identifier a container's metadata file names; none when the file is missing, is
// not a plain file, is unreadable or names nothing. Looked up inside the open containers
// folder, never from the volume root: one question per container.
std::optional<std::string> metadataIdentifier(int containersFolder, const std::string& name) {
    if (containersFolder < 0) return std::nullopt;
    // The system writes a plain file in a plain folder; a link in the place of either
    // is not followed anywhere.
    const fundora::fs::UniqueFd container(
        ::openat(containersFolder, name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!container) return std::nullopt;
    const fundora::fs::BoundedFile file = fundora::fs::readBoundedFileAt(
        container.get(), RemnantsFinder::kContainerMetadataFile, PropertyList::kMaxBytes);
    if (!file.ok()) return std::nullopt;
    auto metadata = PropertyList::parse(file.bytes.data(), file.bytes.size());
    if (!metadata) return std::nullopt;
    auto identifier = metadata->string("MCMMetadataIdentifier");
    if (!identifier || identifier->empty()) return std::nullopt;
    return identifier;
}

// What the installed applications own, and what merely looks alike.
class Owners {
public:
    explicit Owners(const std::vector<std::shared_ptr<fundora::App>>& apps) {
        for (const auto& app : apps) {
            add(app->identifier);
            for (const auto& child : app->children) add(child->identifier);
        }
    }
    // Canonically equivalent identifiers are the same identifier.
    bool owns(const std::string& identifier) const { return exact_.count(Unicode::canonical(identifier)) > 0; }
    // An installed identifier that differs only in case or Unicode form.
    std::optional<std::string> lookalike(const std::string& identifier) const {
        auto it = loose_.find(Unicode::looseKey(identifier));
        if (it == loose_.end()) return std::nullopt;
        return it->second;
    }

private:
    void add(const std::string& identifier) {
        exact_.insert(Unicode::canonical(identifier));
        loose_.emplace(Unicode::looseKey(identifier), identifier);
    }
    std::unordered_set<std::string> exact_;
    std::unordered_map<std::string, std::string> loose_;
};

}  // namespace

RemnantsFinder::RemnantsFinder()
    : icon_(Path::icon(Directory::path(Directory::applications))),
      result_(std::make_shared<CleanerResult>(L(StringTable::library, "REMNANTS"), icon_,
                                              L(StringTable::library, "REMNANTS_FINDER_DESC"), std::nullopt,
                                              std::nullopt)) {}

std::int64_t RemnantsFinder::now() const {
    if (clock_) return clock_();
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

void RemnantsFinder::search() {
    unreadableApplications_.clear();
    // Opened inside the volume: a link leading out of it is as good as no folder.
    applicationsFolderMissing_ =
        !fundora::platform::openInVolume(Directory::path(Directory::applications), O_PATH | O_DIRECTORY);
    const Owners owners(fundora::Apps::installedAnywhere(true, &unreadableApplications_));
    // The names of the bundles that could not be read, as the last part of an identifier
    // would spell them, compared case aside.
    std::vector<std::pair<std::string, std::string>> unreadableNames;  // key, name
    for (const auto& bundle : unreadableApplications_) {
        std::string name = bundle.lastPathComponent();
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ".app") == 0) name.erase(name.size() - 4);
        unreadableNames.emplace_back(Unicode::looseKey(name), name);
    }
    const KeepFilter keep = KeepFilter::stored();
    if (stopRequested()) return;
    // Each remnant's item is made as it is found and its folder moved into the list to
    // measure, so a search of many remnants holds each name and path once. Measuring is
    // where a search spends its time: each folder goes to the sizing pool as it is found,
    // so many small folders are measured side by side, and while the listing goes on.
    RemnantSizing sizing(*this);
    std::vector<std::shared_ptr<CleanerItem>> found;
    std::vector<Url> urls;
    const auto remnant = [&](Url&& folder, std::string identifier, std::optional<std::string> lookalike) {
        auto item = std::make_shared<CleanerItem>(std::shared_ptr<fundora::FileUrl>());
        item->reason = format(L(StringTable::library, "REMNANT_REASON"), {identifier});
        std::vector<std::string> cautions;
        if (lookalike) cautions.push_back(format(L(StringTable::library, "CAUTION_SIMILAR_IDENTIFIER"), {*lookalike}));
        const std::string lastPart =
            Unicode::looseKey(identifier.substr(identifier.rfind('.') == std::string::npos ? 0 : identifier.rfind('.') + 1));
        for (const auto& [key, name] : unreadableNames)
            if (key == lastPart) {
                cautions.push_back(format(L(StringTable::library, "CAUTION_UNREADABLE_APPLICATION"), {name}));
                break;
            }
        if (applicationsFolderMissing_) cautions.push_back(L(StringTable::library, "CAUTION_NO_APPLICATIONS_FOLDER"));
        // A catalogue read in part decides nothing: any row may belong to what was not read.
        if (!unreadableApplications_.empty()) cautions.push_back(L(StringTable::library, "CAUTION_APPLICATIONS_UNREADABLE"));
        for (auto& caution : cautions) item->caution = item->caution ? *item->caution + ". " + caution : caution;
        item->identifier = std::move(identifier);
        found.push_back(std::move(item));
        sizing.add(folder);
        urls.push_back(std::move(folder));
    };
    {
        auto containers = Path::containerFolders(true);
        // Opened inside the volume, like the listing: a link leading out is no folder.
        const fundora::fs::UniqueFd containersFolder = fundora::platform::openInVolume(
            Directory::path(Directory::containers), O_PATH | O_DIRECTORY);
        auto caches = cacheFolders();
        if (stopRequested()) return;
        found.reserve(containers.size() + caches.size());
        urls.reserve(containers.size() + caches.size());
        for (auto& folder : containers) {
            const std::string name = folder.lastPathComponent();
            if (owners.owns(name)) continue;
            const std::optional<std::string> named = metadataIdentifier(containersFolder.get(), name);
            // The metadata can only add an owner: a folder named after an installed
            // application stays owned whatever its metadata says.
            if (named && (owners.owns(*named) || isAppleFolder(*named))) continue;
            const std::string identifier = named ? *named : name;
            if (keep.keepsOut({identifier, name}, folder, *result_)) continue;
            auto lookalike = owners.lookalike(identifier);
            if (!lookalike && named) lookalike = owners.lookalike(name);
            remnant(std::move(folder), identifier, std::move(lookalike));
        }
        for (auto& folder : caches) {
            std::string name = folder.lastPathComponent();
            if (!hasThreeParts(name) || owners.owns(name) || keep.keepsOut({name}, folder, *result_)) continue;
            auto lookalike = owners.lookalike(name);
            remnant(std::move(folder), std::move(name), std::move(lookalike));
        }
    }

    // The rest of the measuring, each folder's newest change noted on the way. A stop
    // ends the walks early; folders measured only in part are not reported. Each
    // folder's identity comes from the descriptor its measurement opened: a deletion
    // later removes only the object whose size the user was shown.
    const auto stats = sizing.finish();
    if (stopRequested()) return;
    const std::int64_t clock = now();
    const std::string recent = L(StringTable::library, "CAUTION_RECENTLY_CHANGED");
    for (std::size_t i = 0; i < found.size(); ++i) {
        auto& item = found[i];
        item->url = std::make_shared<fundora::FileUrl>(std::move(urls[i]), stats[i].size, stats[i].identity);
        item->setName(item->url->name);
        item->lastModified = stats[i].newestModification;
        // A time in the future counts as recent: the clock that wrote it cannot be trusted.
        if (item->lastModified > 0 && clock - item->lastModified < kRecentSeconds)
            item->caution = item->caution ? *item->caution + ". " + recent : recent;
        keep.caution(*item);
        result_->add(std::move(item));
    }
}

RemnantsFinder::Kind RemnantsFinder::kindOf(const CleanerItem& item) {
    if (!item.url) return Kind::cache;
    // The containers folder's spelling is looked up once per process context (installing
    // one replaces the whole object), not once per row. Held, so its address is not reused.
    thread_local std::shared_ptr<const fundora::platform::ProcessContext> context;
    thread_local std::string containers;
    auto current = fundora::platform::current();
    if (current != context) {
        containers = Directory::path(Directory::containers);
        context = std::move(current);
    }
    // The folder holding the item, as Url::deletingLastPathComponent() spells it.
    const std::string& path = item.url->url.path;
    const std::size_t slash = path.rfind('/');
    const std::string_view folder = slash == std::string::npos ? std::string_view()
                                    : slash == 0                ? std::string_view("/")
                                                                : std::string_view(path).substr(0, slash);
    return folder == containers ? Kind::container : Kind::cache;
}

}  // namespace purgora
