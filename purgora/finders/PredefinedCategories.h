#pragma once
// The library's ready-made cleanup categories, new instances on every call, in the
// order the engine scans them. The remnants finder is not among them: clients hand
// it to an engine explicitly.
#include "purgora/engine/IDiskCleaner.h"

namespace purgora {

CategoryList predefinedCategories();

}  // namespace purgora
