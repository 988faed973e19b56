/*
 * Lists the Trash under ~/.local/share/Trash by pairing each files/<name> entry with its
 * info/<name>.trashinfo record through one map keyed by name. search first fills the map and then
 * measures every entry in one call, in map order. It then walks the map again in the same order,
 * taking measured entries with a single cursor. The two walks must therefore add and take entries
 * in exactly the same order. deletionDate turns a record into each item's date and reason.
 */
#include "purgora/linux/DesktopTrashFinder.h"

#include <ctime>
#include <map>

#include "fundora/flatpak/KeyFile.h"
#include "fundora/text/Strings.h"
#include "purgora/linux/HomeListing.h"

namespace purgora::desktop {
namespace {

constexpr std::string_view kSuffix = ".trashinfo";

struct Trashed {
    std::optional<Url> item;
    std::optional<Url> record;
};

// True only for a non-empty run of ASCII digits.
bool digits(std::string_view s) {
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return !s.empty();
}

// Callers pass at most four digits that digits() has already checked. Example: "2026" gives 2026.
int number(std::string_view s) {
    int n = 0;
    for (char c : s) n = n * 10 + (c - '0');
    return n;
}

}  // namespace

DesktopTrashFinder::DesktopTrashFinder()
    : PredefinedFinder(Image::named("NSImageNameTrashFull"), "DESKTOP_TRASH", "DESKTOP_TRASH_DESC") {}

std::optional<std::int64_t> DesktopTrashFinder::deletionDate(std::string_view trashInfo) {
    // A missing group or key gives none.
    const auto value = fundora::flatpak::KeyFile::parse(trashInfo).value("Trash Info", "DeletionDate");
    if (!value) return std::nullopt;
    const std::string_view v = *value;
    // YYYY-MM-DDThh:mm:ss, as .trashinfo files write it.
    if (v.size() != 19 || v[4] != '-' || v[7] != '-' || v[10] != 'T' || v[13] != ':' || v[16] != ':')
        return std::nullopt;
    // Each pair is the offset and length of one numeric field.
    for (auto [at, n] : {std::pair{0, 4}, {5, 2}, {8, 2}, {11, 2}, {14, 2}, {17, 2}})
        if (!digits(v.substr(at, n))) return std::nullopt;
    std::tm tm{};
    tm.tm_year = number(v.substr(0, 4)) - 1900;
    tm.tm_mon = number(v.substr(5, 2)) - 1;
    tm.tm_mday = number(v.substr(8, 2));
    tm.tm_hour = number(v.substr(11, 2));
    tm.tm_min = number(v.substr(14, 2));
    tm.tm_sec = number(v.substr(17, 2));
    // -1 lets mktime decide whether daylight saving time applied at that local time.
    tm.tm_isdst = -1;
    // A seconds value of 60 allows for a leap second. A day such as 31 in a 30-day month passes
    // this check, and mktime moves it into the next month.
    if (tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 60)
        return std::nullopt;
    const std::time_t t = std::mktime(&tm);
    // -1 is mktime's failure value, so a time exactly one second before 1970 is rejected as well.
    if (t == static_cast<std::time_t>(-1)) return std::nullopt;
    return static_cast<std::int64_t>(t);
}

void DesktopTrashFinder::search() {
    const Url trash = homeFolder({".local", "share", "Trash"});
    // The map holds each name once, whether it has an item, a record or both.
    std::map<std::string, Trashed> byName;  // in byte order of the names
    const Url files = trash.appending("files", true);
    for (const auto& entry : subfolders(files)) byName[entry.lastPathComponent()].item = entry;
    for (const auto& entry : nonFolders(files)) byName[entry.lastPathComponent()].item = entry;
    for (const auto& entry : nonFolders(trash.appending("info", true))) {
        const std::string name = entry.lastPathComponent();
        // The name must be longer than the suffix, so a bare ".trashinfo", which would give an
        // empty item name, is skipped.
        if (name.size() <= kSuffix.size() || name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
            continue;
        // Only regular files count as records. A link or folder with such a name is left alone.
        if (entryKind(entry) != EntryKind::file) continue;
        byName[name.substr(0, name.size() - kSuffix.size())].record = entry;
    }
    if (stopRequested()) return;

    std::vector<Url> entries;
    // For each name the item comes before the record. The second walk takes them in that same
    // order.
    for (const auto& [name, t] : byName) {
        if (t.item) entries.push_back(*t.item);
        if (t.record) entries.push_back(*t.record);
    }
    auto measuredEntries = measured(entries);
    // measured returns fewer entries only when stopped, and the cursor below needs exactly one
    // measured entry per pushed entry.
    if (measuredEntries.size() != entries.size()) return;  // stopped
    std::size_t next = 0;
    for (const auto& [name, t] : byName) {
        if (stopRequested()) return;
        std::shared_ptr<CleanerItem> item;
        if (t.item) {
            item = std::make_shared<CleanerItem>(measuredEntries[next++]);
            if (t.record) item->suburls.push_back(measuredEntries[next++]);
        } else {
            // A record without an item becomes the item itself.
            item = std::make_shared<CleanerItem>(measuredEntries[next++]);
        }
        item->setName(name);
        if (t.record) {
            // A record that cannot be read, or that names no valid date, gives neither
            // lastModified nor a reason.
            if (const auto info = readSmallHomeFile(*t.record))
                if (const auto date = deletionDate(*info)) {
                    item->lastModified = *date;
                    char shown[32];
                    const std::time_t when = static_cast<std::time_t>(*date);
                    std::tm local{};
                    localtime_r(&when, &local);
                    // The date is shown in local time, to the minute.
                    std::strftime(shown, sizeof shown, "%Y-%m-%d %H:%M", &local);
                    item->reason = fundora::platform::format(text("DESKTOP_TRASH_REASON"), {std::string(shown)});
                }
        } else {
            item->reason = text("DESKTOP_TRASH_NO_RECORD");
        }
        // This is set last, so a record without an item always gets the orphaned reason, even when
        // its date was read.
        if (!t.item) item->reason = text("DESKTOP_TRASH_ORPHANED_RECORD");
        result()->add(std::move(item));
    }
}

}  // namespace purgora::desktop
