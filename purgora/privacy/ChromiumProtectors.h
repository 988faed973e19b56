#pragma once
// The four Chromium-based browsers: each collects the trace databases below its
// profile root in Application Support (see ChromeBrowserCollector).
#include <vector>

#include "purgora/privacy/PrivacyCategory.h"

namespace purgora {

class ChromiumProtector : public PrivacyCategory {
public:
    void search() override;

protected:
    // `profileRoot`: the components below Application Support.
    ChromiumProtector(const std::string& applicationName, const std::string& nameKey, std::string bundleIdentifier,
                      std::vector<std::string> profileRoot);

private:
    std::vector<std::string> profileRoot_;
};

class ChromeProtector final : public ChromiumProtector {
public:
    ChromeProtector();
};

class OperaProtector final : public ChromiumProtector {
public:
    OperaProtector();
};

class VivaldiProtector final : public ChromiumProtector {
public:
    VivaldiProtector();
};

class BraveProtector final : public ChromiumProtector {
public:
    BraveProtector();
};

}  // namespace purgora
