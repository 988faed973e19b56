/*
 * Implements a finding's derived figures and checks. Size adds the byte counts already stored on
 * `url` and on every suburl; count and severity fall back on the detail lines unless overridden;
 * the icon falls through three sources. Deletability refuses empty paths, the root and application
 * bundles before asking the file system or a shared folder check. lastChangedText turns
 * lastModified into one localized age phrase.
 */
#include "purgora/engine/CleanerItem.h"

#include <algorithm>

#include "fundora/IO.h"
#include "fundora/Path.h"
#include "fundora/text/Strings.h"

namespace purgora {

CleanerItem::CleanerItem(const Url& u, std::optional<CleanerSeverity> severity)
    : url(std::make_shared<FileUrl>(u)), customSeverity(severity), name_(u.lastPathComponent()) {}

// Reads the stored `url`, not the moved-from `u`; this works because `url` is declared before
// `name_` and so is initialised first. A null pointer gives an empty name.
CleanerItem::CleanerItem(std::shared_ptr<FileUrl> u) : url(std::move(u)), name_(url ? url->name : "") {}

CleanerItem::CleanerItem(std::string name, const Url& u, std::optional<CleanerSeverity> severity)
    : url(std::make_shared<FileUrl>(u)), customSeverity(severity), name_(std::move(name)) {}

CleanerItem::CleanerItem(std::string name, std::optional<CleanerSeverity> severity, std::optional<Image> icon,
                         const std::optional<Url>& u)
    : url(u ? std::make_shared<FileUrl>(*u) : nullptr),
      customSeverity(severity),
      name_(std::move(name)),
      icon_(std::move(icon)) {}

CleanerItem::CleanerItem(std::string name, const std::vector<Url>& urls, std::optional<CleanerSeverity> severity,
                         std::optional<Image> icon)
    : customSeverity(severity), name_(std::move(name)), icon_(std::move(icon)) {
    // Each entry becomes a suburl, measured as it is added; `url` stays null, so the group's size
    // is the sum of its suburls.
    for (const auto& u : urls) addSuburl(u);
}

std::string CleanerItem::detail() const { return fundora::IO::sizeString(size()); }

long CleanerItem::count() const { return details.empty() ? 1 : sumOfCounts(details); }

CleanerSeverity CleanerItem::severity() const { return customSeverity ? *customSeverity : mostSevere(details); }

std::uint64_t CleanerItem::size() const {
    std::uint64_t total = url ? url->size : 0;
    for (const auto& s : suburls) total += s->size;
    return total;
}

// Needs `url` as well as the selection, so a selected group built from suburls alone reports 0
// here.
std::uint64_t CleanerItem::selectedSize() const { return selected && url ? size() : 0; }

std::optional<Image> CleanerItem::displayIcon() const {
    if (icon_) return icon_;
    if (alternateIcon) return alternateIcon;
    if (url) return fundora::Path::icon(url->url.path);
    return std::nullopt;
}

bool CleanerItem::toggleSelection() {
    selected = !selected;
    return selected;
}

bool CleanerItem::isDeletable() const {
    // Empty and root paths are refused before any file system question is asked.
    if (!url || url->url.path.empty() || url->url.path == "/") return false;
    if (fundora::Path::isApplicationBundle(url->url)) return false;
    return fundora::Path::isDeletable(url->url);
}

bool CleanerItem::isDeletable(fundora::fs::DeletableCheck& check) const {
    if (!url || url->url.path.empty() || url->url.path == "/") return false;
    if (fundora::Path::isApplicationBundle(url->url)) return false;
    return check.deletable(url->url.path, &url->identity);
}

void CleanerItem::addSuburl(const Url& u) { suburls.push_back(std::make_shared<FileUrl>(u)); }

std::string CleanerItem::lastChangedText(std::int64_t now) const {
    using fundora::platform::L;
    using fundora::platform::StringTable;
    if (lastModified <= 0) return "";
    const std::int64_t age = now - lastModified;
    // A modification time later than `now` gets its own phrase rather than a negative age.
    if (age < 0) return L(StringTable::library, "LAST_CHANGED_FUTURE");
    constexpr std::int64_t minute = 60, hour = 60 * minute, day = 24 * hour;
    // One unit, as people say it: up to 59 days in days, up to 23 months in months.
    auto count = [](std::int64_t n, const char* one, const char* many) {
        return fundora::platform::format(L(StringTable::library, n == 1 ? one : many), {n});
    };
    std::string when;
    if (age < minute) when = L(StringTable::library, "AGE_NOW");
    else if (age < hour) when = count(age / minute, "AGE_MINUTE", "AGE_MINUTES");
    else if (age < day) when = count(age / hour, "AGE_HOUR", "AGE_HOURS");
    else if (age < 60 * day) when = count(age / day, "AGE_DAY", "AGE_DAYS");
    else if (age < 730 * day) when = count(age / (30 * day), "AGE_MONTH", "AGE_MONTHS");
    else when = count(age / (365 * day), "AGE_YEAR", "AGE_YEARS");
    return fundora::platform::format(L(StringTable::library, "LAST_CHANGED"), {when});
}

}  // namespace purgora
