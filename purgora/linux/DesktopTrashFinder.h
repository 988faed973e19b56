#pragma once
// The desktop's Trash of this computer's home (~/.local/share/Trash): one item per
// trashed item, named by its name in files/, holding files/<name> (a link as the link
// itself, never followed) and its record info/<name>.trashinfo, with the deletion date
// the record gives (lastModified, and the reason "Moved to the Trash on …"). A record
// without its item, or an item without its record, is an item on its own. Other
// entries of info/ (not ending in ".trashinfo") and the Trash's own files
// (directorysizes) are left alone. A record is read at most 64 KiB, as a regular file
// only; one that is larger or names no date gives no date.
//
// Deleting an item is permanent: nothing here can be put back afterwards.
#include <cstdint>
#include <optional>
#include <string_view>

#include "purgora/finders/PredefinedFinder.h"

namespace purgora::desktop {

class DesktopTrashFinder final : public PredefinedFinder {
public:
    DesktopTrashFinder();
    void search() override;

    // The DeletionDate of a .trashinfo text ("2026-12-13T07:05:00", local time) as
    // seconds since 1970; none when it names no valid date.
    static std::optional<std::int64_t> deletionDate(std::string_view trashInfo);
};

}  // namespace purgora::desktop
