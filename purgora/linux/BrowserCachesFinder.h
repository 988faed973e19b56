#pragma once
// The caches of the browsers of this computer (see BrowserPlaces.h for where): one
// group item per profile and place, named "<place>: <profile>", holding the profile's
// cache folders that are real folders (whole). A profile folder or cache folder that
// is a link is not offered, nor is anything behind a link (~/.cache itself included).
//
// A profile whose browser is running (BrowserLock.h) is skipped, and the result's
// `skipped` says so; a stale lock does not block.
#include "purgora/finders/PredefinedFinder.h"

namespace purgora::desktop {

class BrowserCachesFinder final : public PredefinedFinder {
public:
    BrowserCachesFinder();
    void search() override;
};

}  // namespace purgora::desktop
