#pragma once
// Unicode string comparisons as a Mac volume and the system's string type make them,
// through utf8proc. Strings that are not valid UTF-8 are compared as raw bytes.
// Thread-safe.
#include <string>
#include <string_view>

namespace fundora::platform::Unicode {

// The canonically composed form (NFC); the input unchanged when it is not valid UTF-8.
std::string canonical(std::string_view text);

// Canonical form with Unicode case folding: equal keys mean "the same name" on a
// case-insensitive volume. The input unchanged when it is not valid UTF-8.
std::string foldedKey(std::string_view text);

// Compatibility form with case folding and default-ignorable characters removed:
// equal keys mean "the same name to a reader", though the strings may differ in case,
// canonical or compatibility form. The input unchanged when it is not valid UTF-8.
std::string looseKey(std::string_view text);

// Code-point order of the canonical forms: <0, 0, >0. Case-sensitive, no locale.
int compare(std::string_view a, std::string_view b);

// Canonically equivalent (case-sensitive).
bool equivalent(std::string_view a, std::string_view b);

}  // namespace fundora::platform::Unicode
