/*
 * Converts text for the property-list readers. decodedText recognises a UTF-8 byte-order mark, or
 * UTF-16 by its mark or its leading "<", and sends UTF-16 through utf16ToUtf8. utf16ToUtf8 pairs
 * surrogates and writes each code point with appendUtf8. isValidUtf8 checks strings that other
 * code built byte by byte.
 */
#include "fundora/plist/PlistText.h"

namespace fundora::platform::plisttext {

// Picks the encoding length from the value's range; e.g. U+00E9 (below 0x800) becomes 0xC3 0xA9,
// and every value from 0x10000 up takes four bytes.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | cp >> 6);
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | cp >> 12);
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | cp >> 18);
        out += static_cast<char>(0x80 | (cp >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::optional<std::string> utf16ToUtf8(const unsigned char* p, std::size_t units, bool bigEndian) {
    // unit(k) reads the k-th two-byte unit in the requested byte order; the caller provides 2 *
    // units bytes.
    auto unit = [&](std::size_t k) -> std::uint32_t {
        const unsigned char a = p[2 * k], b = p[2 * k + 1];
        return bigEndian ? (std::uint32_t{a} << 8 | b) : (std::uint32_t{b} << 8 | a);
    };
    std::string text;
    text.reserve(units);
    for (std::size_t k = 0; k < units; ++k) {
        std::uint32_t u = unit(k);
        // A low surrogate with no high one before it fails the whole conversion.
        if (u >= 0xDC00 && u <= 0xDFFF) return std::nullopt;
        if (u >= 0xD800 && u <= 0xDBFF) {
            // A high surrogate in the last unit has no partner.
            if (k + 1 >= units) return std::nullopt;
            const std::uint32_t low = unit(k + 1);
            if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            ++k;
        }
        appendUtf8(text, u);
    }
    return text;
}

bool isValidUtf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        std::uint32_t cp, min;
        if ((c & 0xE0) == 0xC0) { length = 2; cp = c & 0x1F; min = 0x80; }
        else if ((c & 0xF0) == 0xE0) { length = 3; cp = c & 0x0F; min = 0x800; }
        else if ((c & 0xF8) == 0xF0) { length = 4; cp = c & 0x07; min = 0x10000; }
        else return false;
        // A sequence cut off by the end of the text fails.
        if (n - i < length) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = cp << 6 | (s[i + k] & 0x3F);
        }
        // The minimum for each length rejects overlong forms; e.g. C0 80 decodes to 0, which is
        // below 0x80, so it fails. Surrogate values and values above U+10FFFF fail here too.
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

std::optional<std::string> decodedText(const char* bytes, std::size_t size) {
    const auto* b = reinterpret_cast<const unsigned char*>(bytes);
    // The UTF-8 mark is dropped, and the rest is returned without validation.
    if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) return std::string(bytes + 3, size - 3);
    int order = 0;  // 1: big-endian, -1: little-endian
    std::size_t skip = 0;
    if (size >= 2 && b[0] == 0xFE && b[1] == 0xFF) order = 1, skip = 2;
    else if (size >= 2 && b[0] == 0xFF && b[1] == 0xFE) order = -1, skip = 2;
    else if (size >= 2 && b[0] == 0 && b[1] == '<') order = 1;
    else if (size >= 2 && b[0] == '<' && b[1] == 0) order = -1;
    if (order == 0) return std::string(bytes, size);
    // An odd byte count after the mark cannot be whole UTF-16 units.
    if ((size - skip) % 2 != 0) return std::nullopt;
    return utf16ToUtf8(b + skip, (size - skip) / 2, order > 0);
}

}  // namespace fundora::platform::plisttext
