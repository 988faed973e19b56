#pragma once
// Xcode's disposable data, as up to three group items (no url of their own; every
// folder or file a suburl), each only when it holds something, in this order:
// - "Derived Data": the Build folder of each project folder in DerivedData that holds
//   a built application (a ".app" below Build/Products);
// - "iOS Device Support": each visible subfolder of "iOS DeviceSupport";
// - "Archives": the folders at any depth below Archives whose name ends in
//   ".xcarchive" (archives are folders; a file of that name is not one), not entered.
#include "purgora/finders/PredefinedFinder.h"

namespace purgora {

class XcodeFinder final : public PredefinedFinder {
public:
    XcodeFinder();
    void search() override;
};

}  // namespace purgora
