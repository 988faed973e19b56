#include "Text.h"

#include <utf8proc.h>

#include <cstdio>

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

}  // namespace

std::string escapeInvalidUtf8(const std::string& bytes) {
    if (isValidUtf8(bytes)) return bytes;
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

std::string printable(const std::string& bytes) {
    std::string escaped = escapeInvalidUtf8(bytes);
    std::string out;
    for (unsigned char c : escaped) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7f) out += hexByte(c);
        else out += static_cast<char>(c);
    }
    return out;
}

}  // namespace relikto::cli
