#pragma once
// The windows states applications save to restore them at their next start
// (~/Library/Saved Application State/<id>.savedState). One item per visible entry;
// an entry that belongs to an installed application is named after it and shows its
// icon. An entry belongs to the first application, in catalogue order, whose name
// equals the entry's name without ".savedState", or whose bundle identifier does —
// except the running application's own identifier, which only its name can match.
// A subclass may replace the search.
#include "purgora/finders/PredefinedFinder.h"

namespace purgora {

class ApplicationStatesFinder : public PredefinedFinder {
public:
    ApplicationStatesFinder();
    void search() override;
};

}  // namespace purgora
