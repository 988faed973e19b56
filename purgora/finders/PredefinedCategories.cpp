#include "purgora/finders/PredefinedCategories.h"

namespace purgora {

// The cleanup categories of common applications arrive here one by one; until then
// an engine with predefined categories scans nothing.
CategoryList predefinedCategories() { return {}; }

}  // namespace purgora
