#pragma once
// What the library's ready-made cleanup categories share: a result named and described
// by keys of the library's string table, an icon, the owning application's bundle
// identifier, and the making of findings from file-system entries.
//
// An entry item is unselected, named after the entry, and measured when it is made;
// entries found together are measured side by side. A search only appends to the
// result: keeping searches apart is the engine's job. Searches run on the engine's
// worker thread, check stopRequested() between entries and hand stopToken() to the
// walks they start; a search that is asked to stop returns with what it has appended.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "purgora/engine/IDiskCleanerCategory.h"

namespace purgora {

class PredefinedFinder : public IDiskCleanerCategory {
public:
    std::shared_ptr<CleanerResult> result() const override { return result_; }
    std::optional<Image> icon() const override { return icon_; }
    std::optional<std::string> bundleIdentifier() const override { return bundleIdentifier_; }
    bool isSpecial() const override { return special_; }

protected:
    PredefinedFinder(std::optional<Image> icon, std::string_view nameKey, std::string_view descriptionKey,
                     std::optional<std::string> bundleIdentifier = std::nullopt, bool special = false);

    // The entries as FileUrls, measured side by side, in order; empty when a stop is
    // requested before the measuring is done. An entry inside another entry of the list,
    // or named twice, is left out: it goes with that entry and must not count twice.
    std::vector<std::shared_ptr<FileUrl>> measured(const std::vector<Url>& entries) const;
    // Appends one entry item per entry, in order, and returns them.
    std::vector<std::shared_ptr<CleanerItem>> appendEntries(const std::vector<Url>& entries);
    // Appends one entry item named `name`; nothing (nullptr) when a stop came first.
    std::shared_ptr<CleanerItem> appendEntry(const Url& entry, std::optional<std::string> name = std::nullopt);
    // A group item (no url) holding the entries, measured, as suburls; not appended.
    std::shared_ptr<CleanerItem> groupItem(std::string name, const std::vector<Url>& entries,
                                           std::optional<Image> alternateIcon) const;

    // A text of the library's string table.
    static std::string text(std::string_view key);
    // The icon of an application, by its name.
    static Image applicationIcon(const std::string& applicationName);
    // The entry's path on the Mac volume ("/Users/ann/..."), for rules about the path
    // itself: the folder the volume is mounted at must not decide them.
    static std::string volumePath(const Url& entry);

private:
    std::optional<Image> icon_;
    std::shared_ptr<CleanerResult> result_;
    std::optional<std::string> bundleIdentifier_;
    bool special_;
};

}  // namespace purgora
