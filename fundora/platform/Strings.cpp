/*
 * Looks up English text for a key in one of three fixed tables, and fills printf-like patterns. L
 * falls back to the key itself when a table lacks it, so an unknown key shows as its own name.
 * format walks the pattern once and takes the arguments in order, one for each %d or %@.
 */
#include "fundora/platform/Strings.h"

#include <string_view>
#include <unordered_map>

namespace fundora::platform {
namespace {

using Table = std::unordered_map<std::string_view, std::string_view>;

// The tables are function-local statics, built on the first call and then shared. The app table is
// empty, so L returns every app key as it is.
const Table& english(StringTable table) {
    static const Table foundation = {
        {"ALLOW", "Allow"},
    };
    static const Table library = {
        {"REMNANTS", "Remnants"},
        {"REMNANTS_FINDER_DESC",
         "Containers and caches left behind by applications that are no longer installed."},
        // Why a remnant is offered, and when to look twice.
        {"REMNANT_REASON", "No installed application has the identifier %@"},
        {"CAUTION_SIMILAR_IDENTIFIER",
         "An installed application's identifier differs only in case or Unicode form (%@): it may still use this"},
        {"CAUTION_RECENTLY_CHANGED",
         "Changed within the last 24 hours: an application installed elsewhere may still be using it"},
        {"LAST_CHANGED", "last changed %@"},
        {"LAST_CHANGED_FUTURE", "last changed at a time in the future"},
        {"AGE_NOW", "just now"},
        {"AGE_MINUTE", "%d minute ago"},
        {"AGE_MINUTES", "%d minutes ago"},
        {"AGE_HOUR", "%d hour ago"},
        {"AGE_HOURS", "%d hours ago"},
        {"AGE_DAY", "%d day ago"},
        {"AGE_DAYS", "%d days ago"},
        {"AGE_MONTH", "%d month ago"},
        {"AGE_MONTHS", "%d months ago"},
        {"AGE_YEAR", "%d year ago"},
        {"AGE_YEARS", "%d years ago"},
    };
    static const Table app = {};
    switch (table) {
        case StringTable::foundation: return foundation;
        case StringTable::library: return library;
        case StringTable::app: return app;
    }
    // Reached only for a value outside the three enumerators; it gives the empty app table.
    return app;
}

}  // namespace

std::string L(StringTable table, std::string_view key) {
    const Table& t = english(table);
    auto it = t.find(key);
    return std::string(it == t.end() ? key : it->second);
}

std::string format(std::string_view pattern, const std::vector<FormatArg>& args) {
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        // A lone '%' as the very last character is copied as it is.
        if (pattern[i] != '%' || i + 1 >= pattern.size()) {
            out += pattern[i];
            continue;
        }
        char spec = pattern[i + 1];
        if (spec == '%') {
            out += '%';
            ++i;
        } else if ((spec == 'd' || spec == '@') && next < args.size()) {
            const FormatArg& arg = args[next++];
            if (const auto* n = std::get_if<std::int64_t>(&arg)) out += std::to_string(*n);
            else out += std::get<std::string>(arg);
            ++i;
        } else {
            out += '%';
        }
    }
    return out;
}

}  // namespace fundora::platform
