/*
 * Writes and reads .trashinfo records. The original path is percent-encoded on the way out, and
 * the deletion date is written in local time. When a record is read back, trashInfoPath scans its
 * lines and passes the Path value to percentDecode.
 */
#include "fundora/trash/TrashInfo.h"

#include <ctime>
#include <string_view>

namespace fundora::trash {
namespace {

// Slash stays literal so separators remain visible. Every other byte, including space and each
// byte of a multi-byte character, is escaped: "/a b" becomes "/a%20b".
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~' || c == '/';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string percentEncodePath(const std::string& path) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (unsigned char c : path) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // High and low nibbles become uppercase digits, so byte 233 is written "%E9".
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::optional<std::string> percentDecode(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // A truncated escape such as a final "%4" gets low = -1 and fails the whole decode.
        // Lowercase hex is accepted.
        const int high = i + 1 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return out;
}

std::string trashInfoText(const std::string& originalPath, std::int64_t secondsSince1970) {
    const std::time_t t = static_cast<std::time_t>(secondsSince1970);
    std::tm local {};
    ::localtime_r(&t, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + percentEncodePath(originalPath) + "\nDeletionDate=" + date + "\n";
}

std::optional<std::string> trashInfoPath(const std::string& text) {
    // Key files: "[Group]" lines open a group, "Key=Value" lines fill it. Only the
    // Path of the "[Trash Info]" group counts; the first one wins.
    bool inGroup = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        // When the last line has no newline, start goes past the end and the loop stops.
        start = end + 1;
        // Lines ending in CRLF are read the same as LF lines.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // Any bracketed line switches groups, so a Path in another group is ignored.
        if (!line.empty() && line.front() == '[') {
            inGroup = line == "[Trash Info]";
            continue;
        }
        // The key must start the line exactly, so "Path =" or " Path=" is not matched. A bad
        // escape in the first match returns none, and later lines are not tried.
        if (inGroup && line.substr(0, 5) == "Path=") return percentDecode(std::string(line.substr(5)));
    }
    return std::nullopt;
}

}  // namespace fundora::trash
