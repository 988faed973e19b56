#pragma once
// When to ask for a store review: never on the first call for an identifier, then once
// at least three days (259,200 s) after that first call, never again afterwards. The
// bookkeeping lives in a user-defaults suite of its own ("init_<id>": time of the first
// call; "<id>": true once requested). There is no store-review controller on this
// platform: the request goes to `requestHandler`, which the app may set.
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fundora/settings/UserDefaults.h"

namespace fundora {

class ReviewManager {
public:
    static ReviewManager& shared();
    explicit ReviewManager(std::shared_ptr<platform::UserDefaults> defaults);

    std::shared_ptr<platform::UserDefaults> defaults;
    const std::string initialCallKey = "init";
    const double interval = 259200;
    std::function<double()> clock;           // seconds since 1970; replaceable for tests
    std::function<void()> requestHandler;    // shows the prompt, when the app has one

    void requestReviewIfNeeded(const std::optional<std::string>& identifier);
    bool isDue(const std::string& identifier);

    static constexpr const char* kSuiteName = "com.relikto.review";
};

}  // namespace fundora
