#pragma once
// Printable forms of file names, which on disk are bytes and need not be UTF-8.
#include <string>

namespace relikto::cli {

// Valid UTF-8 text unchanged; when the text holds invalid bytes, each such byte
// becomes "\xHH" and each backslash "\\", so that nothing is dropped and the escaping
// can be undone.
std::string escapeInvalidUtf8(const std::string& bytes);

// For a terminal table: as above, plus control characters shown as "\n", "\t", "\xHH".
std::string printable(const std::string& bytes);

}  // namespace relikto::cli
