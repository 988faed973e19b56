/*
 * Checks that lookups fall back to the key itself, that format fills %d and %@ in order and turns
 * %% into %, and that a placeholder with no argument is left as written.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "fundora/text/Strings.h"

namespace platform = fundora::platform;

TEST(Strings, TablesAndPlaceholders) {
    EXPECT_EQ(platform::L(platform::StringTable::library, "REMNANTS"), "Remnants");
    EXPECT_EQ(platform::L(platform::StringTable::app, "NO_SUCH_KEY"), "NO_SUCH_KEY");
    EXPECT_EQ(platform::format("%d of %@ (100%%)", {std::int64_t{3}, std::string("ten")}), "3 of ten (100%)");
    EXPECT_EQ(platform::format("%d %d", {std::int64_t{1}}), "1 %d");
}
