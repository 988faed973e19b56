#pragma once
// The library's twenty ready-made cleanup categories, new instances on every call,
// in the order the engine scans them: Maps, Music, TV, saved application states,
// Brave, Chrome, crash reports, FaceTime, Firefox, Mail attachments, Messages,
// Messenger, old application versions, the Trash, Safari, Spotify, Thunderbird, user
// caches, WhatsApp, Xcode. The remnants finder is not among them: clients hand it to
// an engine explicitly.
#include "purgora/engine/IDiskCleaner.h"

namespace purgora {

CategoryList predefinedCategories();

}  // namespace purgora
