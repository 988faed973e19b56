#include "Text.h"

#include <utf8proc.h>

#include <cstdio>
#include <ctime>

namespace relikto::cli {
namespace {

std::string hexByte(unsigned char c) {
    char buf[5];
    std::snprintf(buf, sizeof buf, "\\x%02X", c);
    return buf;
}

// Length of the valid UTF-8 sequence at `i`, or 0 when the byte there starts none.
std::size_t validSequence(const std::string& s, std::size_t i) {
    utf8proc_int32_t cp = 0;
    auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(s.data() + i),
                              static_cast<utf8proc_ssize_t>(s.size() - i), &cp);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool isValidUtf8(const std::string& s) {
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = validSequence(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

// Characters that can make a name look like another one on a terminal: they move the
// cursor, end the line, or reorder what follows them.
bool disguises(utf8proc_int32_t cp) {
    return (cp >= 0x80 && cp <= 0x9f)                       // C1 controls
           || cp == 0x061c || cp == 0x200e || cp == 0x200f  // Arabic letter mark, LRM, RLM
           || (cp >= 0x202a && cp <= 0x202e)                // embeddings and overrides
           || (cp >= 0x2066 && cp <= 0x2069)                // isolates
           || cp == 0x2028 || cp == 0x2029;                 // line and paragraph separators
}

// The escape that shows `cp` on a terminal; empty when it is shown as it is.
std::string escapeFor(utf8proc_int32_t cp) {
    switch (cp) {
        case '\n': return "\\n";
        case '\t': return "\\t";
        case '\r': return "\\r";
        default: break;
    }
    if (cp < 0x20 || cp == 0x7f) return hexByte(static_cast<unsigned char>(cp));
    if (!disguises(cp)) return {};
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\u%04X", static_cast<unsigned>(cp));
    return buf;
}

}  // namespace

std::string escapeInvalidUtf8(const std::string& bytes) {
    if (isValidUtf8(bytes) && bytes.find('\\') == std::string::npos) return bytes;
    std::string out;
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = validSequence(bytes, i);
        if (n == 0) {
            out += hexByte(static_cast<unsigned char>(bytes[i]));
            ++i;
        } else if (bytes[i] == '\\') {
            out += "\\\\";
            ++i;
        } else {
            out.append(bytes, i, n);
            i += n;
        }
    }
    return out;
}

std::optional<std::string> unescapeName(const std::string& spelled) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < spelled.size(); ++i) {
        if (spelled[i] != '\\') {
            out += spelled[i];
        } else if (i + 1 < spelled.size() && spelled[i + 1] == '\\') {
            out += '\\';
            ++i;
        } else if (i + 3 < spelled.size() && spelled[i + 1] == 'x' && hex(spelled[i + 2]) >= 0 &&
                   hex(spelled[i + 3]) >= 0) {
            out += static_cast<char>(hex(spelled[i + 2]) * 16 + hex(spelled[i + 3]));
            i += 3;
        } else {
            return std::nullopt;
        }
    }
    // Only the one spelling of these bytes is accepted: "\x41" is not how "A" is written.
    if (escapeInvalidUtf8(out) != spelled) return std::nullopt;
    return out;
}

std::string printable(const std::string& bytes) {
    // Built with every backslash doubled; used only when something needed an escape.
    std::string out;
    bool escaped = false;
    for (std::size_t i = 0; i < bytes.size();) {
        const std::size_t n = validSequence(bytes, i);
        if (n == 0) {
            out += hexByte(static_cast<unsigned char>(bytes[i++]));
            escaped = true;
            continue;
        }
        utf8proc_int32_t cp = 0;
        utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(bytes.data() + i), static_cast<utf8proc_ssize_t>(n),
                         &cp);
        i += n;
        if (cp == '\\') {
            out += "\\\\";
            continue;
        }
        const std::string escape = escapeFor(cp);
        if (escape.empty()) {
            out.append(bytes, i - n, n);
        } else {
            out += escape;
            escaped = true;
        }
    }
    return escaped ? out : bytes;
}

}  // namespace relikto::cli

namespace relikto::cli {

std::string isoTimeUtc(long long seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (!::gmtime_r(&t, &utc)) return "";
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace relikto::cli
