#pragma once
// Localised texts by key, from string tables compiled into the program. Each library
// has its own table; English is complete, and a language is added by adding a table.
// Thread-safe: tables are immutable after start-up.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fundora::platform {

enum class StringTable { foundation, library, app };

// The text for `key`; the key itself when the table has no entry (as a missing
// localisation shows on a Mac).
std::string L(StringTable table, std::string_view key);

// Fills "%d" with integers and "%@" with texts, in order; "%%" is a percent sign.
// A placeholder without a matching argument is left as written.
using FormatArg = std::variant<std::int64_t, std::string>;
std::string format(std::string_view pattern, const std::vector<FormatArg>& args);

}  // namespace fundora::platform
