#pragma once
// What "Delete" does, with the raw values the settings store ("WhenDeleting": 0
// delete at once, 1 move to the Trash). Absent or another value: delete at once.
// Plain values; usable from any thread.
#include <array>

#include <QString>

namespace relikto {

enum class WhenDeleting { deleteAtOnce = 0, moveToTrash = 1 };

inline constexpr std::array<WhenDeleting, 2> allWhenDeleting = {WhenDeleting::deleteAtOnce, WhenDeleting::moveToTrash};

inline int rawValue(WhenDeleting when) { return static_cast<int>(when); }
inline WhenDeleting whenDeletingFromRaw(long long raw) {
    return raw == 1 ? WhenDeleting::moveToTrash : WhenDeleting::deleteAtOnce;
}
// "DELETE_AT_ONCE" or "MOVE_TO_TRASH" of the app's string table.
QString title(WhenDeleting when);

}  // namespace relikto
