#pragma once
// Old versions that applications keep inside their own bundle: for every installed
// application with a version, each visible subfolder of Contents/Versions except the
// one named exactly like the current version, as an unselected item with the
// application's icon. A subclass may replace the search.
#include "purgora/finders/PredefinedFinder.h"

namespace purgora {

class OldVersionsFinder : public PredefinedFinder {
public:
    OldVersionsFinder();
    void search() override;
};

}  // namespace purgora
