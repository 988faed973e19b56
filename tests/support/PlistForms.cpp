/*
 * Produces property-list bytes for fixtures in each of the nine PlistForm layouts. Binary comes
 * straight from the library serializer. Every XML variant starts from the XML serialization and
 * either gets a UTF-8 mark prefixed or passes through utf16. The old-style forms come from the
 * local openStep writer, whose output is then trimmed or re-encoded as needed. allPlistForms and
 * formName let tests loop over and label every form.
 */
#include "support/PlistForms.h"

#include <stdexcept>

namespace testsupport {

using fundora::platform::PlistValue;
namespace plist = fundora::platform::PropertyList;

std::vector<PlistForm> allPlistForms() {
    // Lists each enumerator once, in declaration order. A form left out here is skipped by tests
    // that loop over this list.
    return {PlistForm::xml,           PlistForm::binary,          PlistForm::xmlWithBom,
            PlistForm::xmlUtf16BigEndian, PlistForm::xmlUtf16LittleEndian, PlistForm::xmlUtf16NoMark,
            PlistForm::openStep,      PlistForm::openStepStrings, PlistForm::openStepUtf16};
}

const char* formName(PlistForm form) {
    switch (form) {
        case PlistForm::xml: return "xml";
        case PlistForm::binary: return "binary";
        case PlistForm::xmlWithBom: return "xml with BOM";
        case PlistForm::xmlUtf16BigEndian: return "xml UTF-16BE";
        case PlistForm::xmlUtf16LittleEndian: return "xml UTF-16LE";
        case PlistForm::xmlUtf16NoMark: return "xml UTF-16LE without mark";
        case PlistForm::openStep: return "old-style";
        case PlistForm::openStepStrings: return "old-style without braces";
        case PlistForm::openStepUtf16: return "old-style UTF-16BE";
    }
    // Reached only for a value outside the enumerators.
    return "?";
}

std::string utf16(const std::string& utf8, bool bigEndian, bool withMark) {
    std::u32string points;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone fixes the sequence length, with no validation: below 0x80 one byte,
        // below 0xE0 two, below 0xF0 three, otherwise four. For "é" (C3 A9), cp = (0xC3 & 0x1F) <<
        // 6 | (0xA9 & 0x3F) = 0xE9.
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : n == 2 ? (c & 0x1F) : n == 3 ? (c & 0x0F) : (c & 0x07);
        for (int k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        points.push_back(cp);
        i += static_cast<std::size_t>(n);
    }
    std::string out;
    auto unit = [&](char32_t u) {
        const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
        out += bigEndian ? hi : lo;
        out += bigEndian ? lo : hi;
    };
    // The mark is 0xFEFF written in the chosen byte order, so it comes out FE FF big-endian and FF
    // FE little-endian.
    if (withMark) unit(0xFEFF);
    for (char32_t cp : points) {
        // Code points above the BMP become a surrogate pair. U+1F600 minus 0x10000 is 0xF600,
        // which gives D800 + 0x3D = D83D and DC00 + 0x200 = DE00.
        if (cp >= 0x10000) {
            unit(0xD800 + ((cp - 0x10000) >> 10));
            unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            unit(cp);
        }
    }
    return out;
}

namespace {

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        // Quotes and backslashes get a backslash in front; a newline becomes the two characters
        // \n.
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') { out += "\\n"; continue; }
        out += c;
    }
    return out + "\"";
}

std::string openStep(const PlistValue& v, const std::string& indent) {
    if (const auto* s = v.str()) return quoted(*s);
    if (const auto* a = v.array()) {
        std::string out = "(";
        for (std::size_t i = 0; i < a->size(); ++i) out += (i ? ", " : "") + openStep((*a)[i], indent);
        return out + ")";
    }
    if (const auto* d = v.dict()) {
        std::string out = "{\n";
        // Each entry sits one four-space level deeper than its braces and ends in a semicolon.
        // Entries follow the Dict's own iteration order.
        for (const auto& [key, item] : *d) out += indent + "    " + quoted(key) + " = " + openStep(item, indent + "    ") + ";\n";
        return out + indent + "}";
    }
    if (const auto* b = std::get_if<bool>(&v.value)) return *b ? "YES" : "NO";
    if (const auto* n = std::get_if<std::int64_t>(&v.value)) return std::to_string(*n);
    // Any value that is not a string, array, dictionary, boolean or 64-bit integer is written as
    // an empty quoted string.
    return "\"\"";
}

}  // namespace

std::string plistBytes(const PlistValue& value, PlistForm form) {
    // The XML text is built for every form, because most forms derive from it and it is also the
    // fallback after the switch.
    const std::string xml = plist::serialize(value, plist::Format::xml);
    switch (form) {
        case PlistForm::xml: return xml;
        case PlistForm::binary: return plist::serialize(value, plist::Format::binary);
        case PlistForm::xmlWithBom: return "\xEF\xBB\xBF" + xml;
        case PlistForm::xmlUtf16BigEndian: return utf16(xml, true, true);
        case PlistForm::xmlUtf16LittleEndian: return utf16(xml, false, true);
        case PlistForm::xmlUtf16NoMark: return utf16(xml, false, false);
        case PlistForm::openStep: return "// written by hand\n" + openStep(value, "") + "\n";
        case PlistForm::openStepStrings: {
            std::string body = openStep(value, "");
            // Strips the outer braces from a dictionary's text, leaving only its key = value;
            // lines. Any other top-level value throws.
            if (body.size() < 2 || body.front() != '{') throw std::invalid_argument("not a dictionary");
            return body.substr(1, body.size() - 2);
        }
        case PlistForm::openStepUtf16: return utf16(openStep(value, "") + "\n", true, true);
    }
    return xml;
}

}  // namespace testsupport
