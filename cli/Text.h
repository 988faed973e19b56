#pragma once
// Printable forms of file names, which on disk are bytes and need not be UTF-8.
#include <optional>
#include <string>

namespace relikto::cli {

// The spelling of names in JSON: valid UTF-8 unchanged, except that every backslash
// becomes "\\" (in every name, so that one spelling names one name); each byte that
// is not valid UTF-8 becomes "\xHH". Nothing is dropped, and unescapeName() undoes it.
std::string escapeInvalidUtf8(const std::string& bytes);
// The bytes escapeInvalidUtf8() spelled; none when the text is no such spelling (a
// lone backslash, an unknown escape, "\xHH" standing for valid UTF-8).
std::optional<std::string> unescapeName(const std::string& spelled);

// For a terminal: as above, and every character that could disguise a name is shown
// as an escape: C0 controls and DEL as "\n", "\t", "\r" or "\xHH", C1 controls,
// bidirectional formatting characters (U+061C, U+200E, U+200F, U+202A-U+202E,
// U+2066-U+2069) and the line and paragraph separators U+2028/U+2029 as "\uHHHH".
// A name that needs any escape also has its backslashes doubled, so the form is
// unambiguous; a name that needs none is unchanged.
std::string printable(const std::string& bytes);

}  // namespace relikto::cli

namespace relikto::cli {

// Seconds since 1970 as ISO 8601 in UTC: "2024-05-01T12:00:00Z".
std::string isoTimeUtc(long long secondsSince1970);

}  // namespace relikto::cli
