/*
 * Checks the Unicode helpers: composed and decomposed accents are equivalent, case matters to
 * equivalence but not to the folded key, comparison puts upper case first, and invalid bytes
 * survive canonicalising.
 */
#include <gtest/gtest.h>

#include "fundora/volume/Unicode.h"

namespace platform = fundora::platform;

TEST(Unicode, CanonicalEquivalenceAndCaseFolding) {
    const std::string composed = "caf\xc3\xa9";    // café with U+00E9
    const std::string decomposed = "cafe\xcc\x81";  // e + U+0301
    EXPECT_TRUE(platform::Unicode::equivalent(composed, decomposed));
    EXPECT_FALSE(platform::Unicode::equivalent("Cafe", "cafe"));
    // Unlike equivalent, foldedKey drops case, so both spellings map to one key.
    EXPECT_EQ(platform::Unicode::foldedKey("XPCServices"), platform::Unicode::foldedKey("XpcServices"));
    EXPECT_LT(platform::Unicode::compare("Zoom", "alpha"), 0);  // upper case first
    EXPECT_EQ(platform::Unicode::canonical("\xff\xfe"), "\xff\xfe");  // invalid bytes stay
}
