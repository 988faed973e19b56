/*
 * Checks that IO::sizeString divides by 1024 for each unit up to EB and keeps at most two
 * decimals, with no trailing zeros.
 */
#include <gtest/gtest.h>

#include "fundora/IO.h"

TEST(IO, SizeStringFollowsTheBinaryUnitTable) {
    // 1100/1024 is 1.074, shown as 1.07 KB. 1048575 rounds up to 1024 KB without stepping to MB,
    // and ~0ull rounds up to 16 EB.
    const std::pair<std::uint64_t, const char*> cases[] = {
        {0, "0 B"},           {1, "1 B"},          {100, "100 B"},         {1000, "1000 B"},
        {1023, "1023 B"},     {1024, "1 KB"},      {1536, "1.5 KB"},       {1100, "1.07 KB"},
        {1048575, "1024 KB"}, {1048576, "1 MB"},   {1572864, "1.5 MB"},    {1u << 30, "1 GB"},
        {1ull << 40, "1 TB"}, {1ull << 50, "1 PB"}, {1ull << 60, "1 EB"},  {~0ull, "16 EB"},
        {10ull << 20, "10 MB"}, {100ull << 30, "100 GB"},
    };
    for (auto [bytes, text] : cases) EXPECT_EQ(fundora::IO::sizeString(bytes), text) << bytes;
}
