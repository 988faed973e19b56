#pragma once
// The user's Trash (~/.Trash): one item per visible entry. Hidden entries (such as
// .DS_Store) are skipped; no other volume's Trash is searched. A subclass may replace
// the search.
#include "purgora/finders/PredefinedFinder.h"

namespace purgora {

class RecycleBinFinder : public PredefinedFinder {
public:
    RecycleBinFinder();
    void search() override;
};

}  // namespace purgora
