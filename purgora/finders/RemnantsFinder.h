#pragma once
// The scan category that finds what removed applications left behind: folders in
// ~/Library/Containers, and three-part reverse-domain folders in ~/Library/Caches,
// whose identifier is not the bundle identifier of an installed application or of a
// bundle nested in one. Installed means anywhere in the application folders, plain
// subfolders included (fundora::Apps::installedAnywhere). A folder's identifier is its
// name; a container is also owned by the identifier its metadata file names
// (".com.apple.containermanagerd.metadata.plist", "MCMMetadataIdentifier"), and a
// container is reported only when neither is installed. Apple's "com.apple.*" folders
// and hidden folders are never reported. Nor is a folder the keep list keeps (by its
// identifier or its name): it is recorded in the result's `kept` list instead.
//
// Identifiers are compared as whole strings, case-sensitively, with canonically
// equivalent forms equal. One item per folder, containers first, each in listing
// order, each measured when found, each with its reason (see CleanerItem): a caution
// when an installed identifier differs only in case or Unicode form, when anything
// in the folder changed within kRecentSeconds of the clock (in the future included),
// or when an application bundle could not be read (its Info.plist unreadable,
// oversized or malformed) and the last part of the identifier is that bundle's name,
// case aside ("com.victim.thing" for "Thing.app"): its data may be taken for a
// remnant. Such bundles, and application folders that could not be listed, are listed
// in unreadableApplications(); while there is any, every item carries a caution too,
// since the catalogue is known only in part. Without an
// applications folder on the volume nothing installed can be recognised: every item
// then carries a caution (applicationsFolderMissing() says so).
// search() runs on the engine's worker thread; set the clock before a search.
#include <cstdint>
#include <functional>

#include "purgora/engine/IDiskCleanerCategory.h"

namespace purgora {

class RemnantsFinder final : public IDiskCleanerCategory {
public:
    RemnantsFinder();

    std::shared_ptr<CleanerResult> result() const override { return result_; }
    std::optional<Image> icon() const override { return icon_; }
    void search() override;

    // Which root a finding came from (for tools that label them).
    enum class Kind { container, cache };
    static Kind kindOf(const CleanerItem& item);

    static constexpr const char* kContainerMetadataFile = ".com.apple.containermanagerd.metadata.plist";
    static constexpr std::int64_t kRecentSeconds = 24 * 60 * 60;
    // Seconds since 1970; the system clock unless replaced (tests inject one).
    using Clock = std::function<std::int64_t()>;
    void setClock(Clock clock) { clock_ = std::move(clock); }
    std::int64_t now() const;

    // The application bundles the last search could not read, in catalogue order (read
    // after the search, like the result).
    const std::vector<Url>& unreadableApplications() const { return unreadableApplications_; }
    // Whether the last search found no applications folder (read after the search).
    bool applicationsFolderMissing() const { return applicationsFolderMissing_; }

private:
    bool applicationsFolderMissing_ = false;
    std::vector<Url> unreadableApplications_;
    Clock clock_;
    std::optional<Image> icon_;
    std::shared_ptr<CleanerResult> result_;
};

}  // namespace purgora
