/*
 * Drives ReviewManager with an injected clock and handler: the first call with an id stores its
 * time under "init_" plus the id, a call three days later asks once and sets the id's flag, and
 * later calls never ask again; no id, or no defaults, means nothing is stored or asked.
 */
#include <gtest/gtest.h>

#include "fundora/review/ReviewManager.h"
#include "support/Settings.h"

TEST(ReviewManager, AsksOnceThreeDaysAfterTheFirstCall) {
    testsupport::SettingsGuard settings;
    fundora::ReviewManager manager(fundora::platform::UserDefaults::suite(fundora::ReviewManager::kSuiteName));
    double now = 1'000'000;
    int requests = 0;
    manager.clock = [&] { return now; };
    manager.requestHandler = [&] { ++requests; };

    manager.requestReviewIfNeeded(std::nullopt);
    EXPECT_TRUE(manager.defaults->keys().empty());
    manager.requestReviewIfNeeded("com.x");
    EXPECT_EQ(requests, 0);
    EXPECT_EQ(manager.defaults->doubleValue("init_com.x"), 1'000'000);
    // 259199 seconds is one short of three days (3 × 86400 = 259200), so this call must not ask
    // yet, and the next second reaches the threshold.
    now += 259199;
    manager.requestReviewIfNeeded("com.x");
    EXPECT_EQ(requests, 0);
    now += 1;
    manager.requestReviewIfNeeded("com.x");
    EXPECT_EQ(requests, 1);
    EXPECT_TRUE(manager.defaults->boolValue("com.x"));
    now += 1e9;
    manager.requestReviewIfNeeded("com.x");
    EXPECT_EQ(requests, 1);

    fundora::ReviewManager without(nullptr);
    without.requestHandler = [&] { ++requests; };
    without.requestReviewIfNeeded("com.y");
    EXPECT_EQ(requests, 1);
}
