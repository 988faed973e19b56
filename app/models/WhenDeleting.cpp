/*
 * Gives each deletion choice its localised title.
 */
#include "app/models/WhenDeleting.h"

#include "app/models/AppStrings.h"

namespace relikto {

QString title(WhenDeleting when) {
    return appText(when == WhenDeleting::moveToTrash ? "MOVE_TO_TRASH" : "DELETE_AT_ONCE");
}

}  // namespace relikto
