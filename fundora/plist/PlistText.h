#pragma once
// Text helpers shared by the property-list readers: UTF-16 (either byte order) to
// UTF-8, UTF-8 encoding of one code point, and UTF-8 validation. Every function
// checks its input and fails cleanly; no state, thread-safe.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fundora::platform::plisttext {

// Appends the UTF-8 bytes of one code point (the caller passes a scalar value).
void appendUtf8(std::string& out, std::uint32_t codePoint);

// `units` UTF-16 code units at `bytes` as UTF-8; nullopt for an unpaired surrogate.
std::optional<std::string> utf16ToUtf8(const unsigned char* bytes, std::size_t units, bool bigEndian);

// Well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool isValidUtf8(std::string_view text);

// The text of a property-list file as UTF-8: a UTF-8 byte-order mark removed, UTF-16
// with its mark (either byte order) converted, and UTF-16 without a mark recognised
// by its first character "<" in either byte order. nullopt when UTF-16 is malformed.
std::optional<std::string> decodedText(const char* bytes, std::size_t size);

}  // namespace fundora::platform::plisttext
