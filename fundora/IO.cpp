/*
 * Formats a byte count for display: in bytes below 1024, otherwise in the largest power-of-1024
 * unit it reaches.
 */
#include "fundora/IO.h"

#include <cstdio>

namespace fundora::IO {

std::string sizeString(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    struct Step {
        int shift;
        const char* format;
        const char* unit;
    };
    static constexpr Step steps[] = {{60, "%.2f", "EB"}, {50, "%.2f", "PB"}, {40, "%.2f", "TB"},
                                     {30, "%.2f", "GB"}, {20, "%.1f", "MB"}, {10, "%.2f", "KB"}};
    // Steps run from the largest unit down, so the first one reached is used; any count of 1024 or
    // more reaches KB.
    for (const Step& s : steps) {
        if (bytes < (std::uint64_t{1} << s.shift)) continue;
        char text[64];
        std::snprintf(text, sizeof text, s.format,
                      static_cast<double>(bytes) / static_cast<double>(std::uint64_t{1} << s.shift));
        std::string number(text);
        // Locale-independent: printf in the "C" locale is what we call, but be sure.
        for (char& c : number)
            if (c == ',') c = '.';
        while (!number.empty() && number.back() == '0') number.pop_back();
        if (!number.empty() && number.back() == '.') number.pop_back();
        return number + " " + s.unit;
    }
    return std::to_string(bytes) + " B";
}

}  // namespace fundora::IO
