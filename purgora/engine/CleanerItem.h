#pragma once
// One finding: a main file or folder (`url`), further entries that belong to it
// (`suburls`), a name, an icon and detail lines. Sizes are measured when the entries
// are added (see fundora::FileUrl).
//
// Shared through std::shared_ptr by a result and the app's rows; identity is the
// object. Not synchronised: filled on a worker thread, used after the run has ended.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fundora/FileUrl.h"
#include "fundora/fs/DeletableCheck.h"
#include "purgora/engine/CleanerDetail.h"

namespace purgora {

using fundora::FileUrl;
using fundora::Url;

class CleanerItem final : public ICleanerBase {
public:
    // One entry; the name is its last path component.
    explicit CleanerItem(const Url& url, std::optional<CleanerSeverity> customSeverity = std::nullopt);
    CleanerItem(std::string name, const Url& url, std::optional<CleanerSeverity> customSeverity = std::nullopt);
    // One entry already measured; the name is its last path component.
    explicit CleanerItem(std::shared_ptr<FileUrl> url);
    CleanerItem(std::string name, std::optional<CleanerSeverity> customSeverity, std::optional<Image> icon,
                const std::optional<Url>& url);
    // A group of entries shown as one finding: no `url`, every entry a suburl.
    CleanerItem(std::string name, const std::vector<Url>& urls, std::optional<CleanerSeverity> customSeverity,
                std::optional<Image> icon);

    bool selected = false;
    std::shared_ptr<FileUrl> url;
    std::vector<std::shared_ptr<FileUrl>> suburls;
    std::optional<Image> alternateIcon;
    std::vector<std::shared_ptr<CleanerDetail>> details;
    std::optional<CleanerSeverity> customSeverity;

    // Why the finding is offered, filled by finders that can say (the remnants finder
    // does; empty otherwise): the identifier that was looked for and not found, the
    // reason as a sentence, the newest modification time of anything in `url`
    // (seconds since 1970; 0 when unknown), and a caution when something suggests the
    // data may still be in use. A cautioned finding is left out of a "select all".
    std::string identifier;
    std::string reason;
    std::int64_t lastModified = 0;
    std::optional<std::string> caution;
    // For a trace that must stay in place (a recent-files list a running session would
    // write back): cleaning writes these bytes as `url`'s whole contents instead of
    // deleting it (fundora::fs::replaceContents), only while `url` is what was listed.
    std::optional<std::string> replacement;
    // What left a leftover on this computer behind: "Flatpak", "Snap", "AppImage" or
    // "Launcher" (shown, filtered by and written as "kind"); empty for a Mac volume.
    std::string kind;

    std::string name() const override { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    std::optional<Image> icon() const override { return icon_; }
    void setIcon(std::optional<Image> icon) { icon_ = std::move(icon); }
    // The size as text.
    std::string detail() const override;
    // 1 without details, else the sum of the details' counts.
    long count() const override;
    // customSeverity, else the most severe detail's, else low.
    CleanerSeverity severity() const override;

    // Bytes of `url` plus those of every suburl.
    std::uint64_t size() const;
    // size() when selected and `url` is set; else 0.
    std::uint64_t selectedSize() const;
    // icon, else alternateIcon, else the workspace icon of `url`, else none.
    std::optional<Image> displayIcon() const;
    bool toggleSelection();
    // False without `url`, for an application bundle (a ".app" holding
    // Contents/Info.plist, see Path::isApplicationBundle), or when the file system would
    // refuse; true otherwise.
    bool isDeletable() const;
    // The same answer for one row of many: `check` asks each folder once, and the
    // identity `url` carries from its measurement stands for the item being there.
    bool isDeletable(fundora::fs::DeletableCheck& check) const;
    void addSuburl(const Url& url);
    // "last changed 14 months ago" relative to `now` (seconds since 1970); "" when
    // lastModified is unknown.
    std::string lastChangedText(std::int64_t now) const;

private:
    std::string name_;
    std::optional<Image> icon_;
};

}  // namespace purgora
