#pragma once
// Printable forms of file names, which on disk are bytes and need not be UTF-8.
#include <string>

namespace relikto::cli {

// Valid UTF-8 text unchanged; when the text holds invalid bytes, each such byte
// becomes "\xHH" and each backslash "\\", so that nothing is dropped and the escaping
// can be undone.
std::string escapeInvalidUtf8(const std::string& bytes);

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
