/*
 * Parses old-style text property lists into PlistValue with one recursive-descent Parser that
 * moves a single cursor, at_, through a string_view. document() drives the parse. value() looks at
 * the first character and hands off to pairs(), array(), data(), quoted() or bare(), and each of
 * these moves at_ past what it read. skip() runs between tokens to pass over white space and
 * comments. Each nesting call passes the depth down and checks it against maxDepth_, so deep input
 * is refused instead of exhausting the stack. Every failure returns nullopt or false all the way
 * up to document().
 */
#include "fundora/plist/OpenStepPlistReader.h"

#include <cstdint>

#include "fundora/plist/PlistText.h"

namespace fundora::platform {
namespace {

// Characters allowed in an unquoted string. A bare token is the longest run of them, so "a.b/c"
// reads as one string, while "=", ";" or "," ends it.
bool isBareChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$' ||
           c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
}

// Returns the value of one hexadecimal digit, or -1 for any other character; callers read -1 as
// the end of a digit run or as an error.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

class Parser {
public:
    Parser(std::string_view text, int maxDepth) : t_(text), maxDepth_(maxDepth) {}

    std::optional<PlistValue> document() {
        if (!skip()) return std::nullopt;
        if (atEnd()) return std::nullopt;
        // The first value is read as if it were the whole document. If text remains after it, the
        // only accepted continuation is the strings-file form, recognised by a string followed by
        // "=".
        auto top = value(0);
        if (!top || !skip()) return std::nullopt;
        if (atEnd()) return top;
        // "key = value;" pairs without braces: read again as the body of a dictionary.
        if (!top->str() || t_[at_] != '=') return std::nullopt;
        // Rewinds so that pairs() reads the first key again, with closing 0 meaning up to the end
        // of the text; e.g. `a = 1; b = 2;` first yields "a", then "=" is seen, and both pairs are
        // read.
        at_ = 0;
        PlistValue::Dict out;
        if (!pairs(out, 0, /*closing=*/0)) return std::nullopt;
        return PlistValue(std::move(out));
    }

private:
    bool atEnd() const { return at_ >= t_.size(); }

    // Skips white space and comments; false for an unterminated block comment.
    bool skip() {
        while (!atEnd()) {
            const char c = t_[at_];
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++at_;
            } else if (c == '/' && at_ + 1 < t_.size() && t_[at_ + 1] == '/') {
                // A line comment runs to the next newline, or to the end of the text when there is
                // none; it never fails.
                const auto end = t_.find('\n', at_);
                at_ = end == std::string_view::npos ? t_.size() : end + 1;
            } else if (c == '/' && at_ + 1 < t_.size() && t_[at_ + 1] == '*') {
                const auto end = t_.find("*/", at_ + 2);
                if (end == std::string_view::npos) return false;
                at_ = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    std::optional<PlistValue> value(int depth) {
        // This check bounds the recursion. atEnd gives nullopt for input such as "key =" with
        // nothing after it.
        if (depth > maxDepth_ || atEnd()) return std::nullopt;
        const char c = t_[at_];
        if (c == '{') {
            ++at_;
            PlistValue::Dict out;
            // The entries are read at depth + 1, so each level of braces or parentheses counts
            // once against maxDepth_.
            if (!pairs(out, depth + 1, '}')) return std::nullopt;
            return PlistValue(std::move(out));
        }
        if (c == '(') return array(depth + 1);
        if (c == '<') return data();
        if (c == '"' || c == '\'') return quoted();
        if (isBareChar(c)) return bare();
        return std::nullopt;
    }

    // Dictionary entries up to `closing` (0: up to the end of the text). The ";" after
    // the last entry may be left out.
    bool pairs(PlistValue::Dict& out, int depth, char closing) {
        if (depth > maxDepth_) return false;
        for (;;) {
            if (!skip()) return false;
            // Running out of text is success only for the brace-less top level; inside braces, an
            // unclosed dictionary fails.
            if (atEnd()) return closing == 0;
            if (closing != 0 && t_[at_] == closing) {
                ++at_;
                return true;
            }
            const char c = t_[at_];
            // A key must be a quoted or bare string; a brace, parenthesis or "<" in key position
            // fails.
            std::optional<PlistValue> key = c == '"' || c == '\'' ? quoted() : isBareChar(c) ? bare() : std::nullopt;
            if (!key || !skip() || atEnd() || t_[at_] != '=') return false;
            ++at_;
            if (!skip()) return false;
            auto item = value(depth);
            if (!item || !skip()) return false;
            // quoted() and bare() return only strings, so the get_if is never null. A repeated key
            // keeps its last value.
            out.insert_or_assign(std::move(*std::get_if<std::string>(&key->value)), std::move(*item));
            // ";" ends an entry. Without one, the entry must be the last: the closing character
            // must follow, or, for the top level, the end of the text.
            if (!atEnd() && t_[at_] == ';') ++at_;
            else if (atEnd() ? closing != 0 : t_[at_] != closing) return false;
        }
    }

    std::optional<PlistValue> array(int depth) {
        if (depth > maxDepth_) return std::nullopt;
        ++at_;  // "("
        PlistValue::Array out;
        for (;;) {
            // An array cut off by the end of the text, such as "(a, b", fails.
            if (!skip() || atEnd()) return std::nullopt;
            if (t_[at_] == ')') {
                ++at_;
                return PlistValue(std::move(out));
            }
            auto item = value(depth);
            if (!item || !skip() || atEnd()) return std::nullopt;
            out.push_back(std::move(*item));
            // A comma after the last item is accepted because the loop then finds ")"; e.g. "(a,
            // b,)" reads two items.
            if (t_[at_] == ',') ++at_;
            else if (t_[at_] != ')') return std::nullopt;
        }
    }

    std::optional<PlistValue> data() {
        ++at_;  // "<"
        PlistValue::Data out;
        // high holds the first nibble of a byte still waiting for its second, or -1 when none is
        // pending; e.g. "<0fbd>" yields 0x0F, then 0xBD.
        int high = -1;
        for (; !atEnd(); ++at_) {
            const char c = t_[at_];
            if (c == '>') {
                ++at_;
                if (high >= 0) return std::nullopt;  // an odd number of digits
                return PlistValue(std::move(out));
            }
            // White space between digits is skipped, even inside a byte, so "<0 f>" gives 0x0F.
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r') continue;
            const int v = hexValue(c);
            if (v < 0) return std::nullopt;
            if (high < 0) {
                high = v;
            } else {
                out.push_back(static_cast<std::uint8_t>(high << 4 | v));
                high = -1;
            }
        }
        // Reaching the end of the text without ">" fails.
        return std::nullopt;
    }

    std::optional<PlistValue> bare() {
        // Called only when the current character is a bare character, so the string has at least
        // one.
        const std::size_t start = at_;
        while (!atEnd() && isBareChar(t_[at_])) ++at_;
        return PlistValue(std::string(t_.substr(start, at_ - start)));
    }

    std::optional<PlistValue> quoted() {
        // Only the quote that opened the string closes it; the other quote character is ordinary
        // inside it.
        const char quote = t_[at_++];
        std::string out;
        while (!atEnd()) {
            const char c = t_[at_++];
            if (c == quote) {
                // Plain bytes are copied without checking, so the finished string is checked once
                // as a whole.
                if (!plisttext::isValidUtf8(out)) return std::nullopt;
                return PlistValue(std::move(out));
            }
            if (c != '\\') {
                out += c;
                continue;
            }
            if (atEnd()) return std::nullopt;
            const char e = t_[at_++];
            switch (e) {
                case 'a': out += '\a'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'v': out += '\v'; break;
                case 'U':
                case 'u':
                    if (!unicodeEscape(out)) return std::nullopt;
                    break;
                default:
                    if (e >= '0' && e <= '7') {
                        // Up to three octal digits: a byte value, taken as Latin-1.
                        std::uint32_t v = static_cast<std::uint32_t>(e - '0');
                        // Takes at most two more octal digits, so "\101" is 'A' (65) and "\1012"
                        // is 'A' then '2'. Three digits can reach 0777 = 511, which the next check
                        // refuses.
                        for (int k = 0; k < 2 && !atEnd() && t_[at_] >= '0' && t_[at_] <= '7'; ++k)
                            v = v * 8 + static_cast<std::uint32_t>(t_[at_++] - '0');
                        if (v > 0xFF) return std::nullopt;
                        // The byte value is encoded as a code point, so "\351" (233) becomes the
                        // two UTF-8 bytes of U+00E9.
                        plisttext::appendUtf8(out, v);
                    } else {
                        out += e;  // \\, \", \' and any other character stand for themselves
                    }
            }
        }
        return std::nullopt;
    }

    // "\U" and up to four hex digits; a high surrogate must be followed by "\U" and its low half.
    bool unicodeEscape(std::string& out) {
        // hex4 reads one to four hex digits, stopping early at a non-digit; no digits at all is a
        // failure.
        auto hex4 = [&](std::uint32_t& v) {
            v = 0;
            int digits = 0;
            for (; digits < 4 && !atEnd() && hexValue(t_[at_]) >= 0; ++digits)
                v = v * 16 + static_cast<std::uint32_t>(hexValue(t_[at_++]));
            return digits > 0;
        };
        std::uint32_t u = 0;
        // A low surrogate with no high one before it is refused.
        if (!hex4(u) || (u >= 0xDC00 && u <= 0xDFFF)) return false;
        if (u >= 0xD800 && u <= 0xDBFF) {
            std::uint32_t low = 0;
            if (at_ + 2 > t_.size() || t_[at_] != '\\' || (t_[at_ + 1] != 'U' && t_[at_ + 1] != 'u')) return false;
            at_ += 2;
            if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
            // Joins the pair into one code point; e.g. \UD83D\UDE00 gives (0x3D << 10) + 0x200 +
            // 0x10000 = 0x1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
        }
        plisttext::appendUtf8(out, u);
        return true;
    }

    // A view, not a copy; readOpenStepPlist uses the Parser only within the call, while its text
    // is alive.
    std::string_view t_;
    std::size_t at_ = 0;
    int maxDepth_;
};

}  // namespace

std::optional<PlistValue> readOpenStepPlist(std::string_view text, int maxDepth) {
    return Parser(text, maxDepth).document();
}

}  // namespace fundora::platform
