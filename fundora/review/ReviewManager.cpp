/*
 * Decides when to hand a review request to `requestHandler`: isDue stamps the time of the first
 * call per identifier and then compares the clock with that stamp plus `interval`, and
 * requestReviewIfNeeded calls the handler once it is due and records the request so it never
 * repeats.
 */
#include "fundora/review/ReviewManager.h"

#include <chrono>

namespace fundora {

ReviewManager& ReviewManager::shared() {
    static ReviewManager manager(platform::UserDefaults::suite(kSuiteName));
    return manager;
}

ReviewManager::ReviewManager(std::shared_ptr<platform::UserDefaults> d)
    : defaults(std::move(d)), clock([] {
          using namespace std::chrono;
          return duration<double>(system_clock::now().time_since_epoch()).count();
      }) {}

void ReviewManager::requestReviewIfNeeded(const std::optional<std::string>& identifier) {
    if (!identifier) return;
    if (defaults && defaults->boolValue(*identifier)) return;
    if (!isDue(*identifier)) return;
    if (requestHandler) requestHandler();
    // The request is recorded even when no handler is set, so that identifier is never asked
    // again.
    if (defaults) defaults->set(*identifier, platform::PlistValue(true));
}

bool ReviewManager::isDue(const std::string& identifier) {
    const std::string key = initialCallKey + "_" + identifier;
    if (!defaults) return false;
    const double first = defaults->doubleValue(key);
    // A stored zero counts as no stamp yet. Stamped at 1000 s, the identifier becomes due at
    // 260200 s (1000 + 259200).
    if (first != 0) return clock() >= first + interval;
    defaults->set(key, platform::PlistValue(clock()));
    return false;
}

}  // namespace fundora
