#pragma once
// The cache folders of the installed Flatpak applications (~/.var/app/<id>/cache of
// every id the catalogue deploys): one group item per application, named by its id,
// holding every entry of its cache folder (the folder itself stays; the application
// expects it). Each item is cautioned: an application may keep offline content there
// (downloaded music, maps), so "select all" leaves it — and it says so also when the
// application is running now. An application folder or cache folder that is a link
// is not listed.
#include "purgora/finders/PredefinedFinder.h"

namespace purgora::desktop {

class FlatpakCachesFinder final : public PredefinedFinder {
public:
    FlatpakCachesFinder();
    void search() override;
};

}  // namespace purgora::desktop
