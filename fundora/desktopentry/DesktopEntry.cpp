/*
 * Parses desktop entry text into ordered groups of key and raw value pairs, rejecting the whole
 * file at the first problem with an error of the form "line N: reason". Each line is checked for
 * control characters, then treated as blank, comment, group header or key=value. Keys, locale
 * suffixes and escapes are validated, but values are stored still escaped. The accessors search
 * the parsed groups: string() unescapes, localeString() tries locale-specific keys before the
 * plain one, and boolean() accepts only the literal words.
 */
#include "fundora/desktopentry/DesktopEntry.h"

#include <utf8proc.h>

#include <algorithm>

namespace fundora::desktopentry {
namespace {

bool isKeyChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

// lang_COUNTRY.ENCODING@MODIFIER: each part non-empty, of letters, digits, '-' and '_'.
bool isLocale(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        if (!(isKeyChar(c) || c == '_' || c == '.' || c == '@')) return false;
    }
    // At most one '@' is allowed, and something must follow it: "sr@" and "sr@a@b" both fail.
    const auto at = s.find('@');
    if (at != std::string_view::npos && (at + 1 == s.size() || s.find('@', at + 1) != std::string_view::npos))
        return false;
    return s.front() != '_' && s.front() != '.' && s.front() != '@';
}

bool validUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
    utf8proc_ssize_t left = static_cast<utf8proc_ssize_t>(text.size());
    while (left > 0) {
        if (*p < 0x80) {  // ASCII, the common case
            ++p;
            --left;
            continue;
        }
        utf8proc_int32_t cp = 0;
        const utf8proc_ssize_t n = utf8proc_iterate(p, left, &cp);
        // utf8proc_iterate returns a negative length for an ill-formed or truncated sequence,
        // which ends the check as not UTF-8.
        if (n <= 0 || cp < 0) return false;
        p += n;
        left -= n;
    }
    return true;
}

// Only spaces and tabs are trimmed; parse rejects other control characters before trimming.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<std::string> unescapeValue(std::string_view raw, std::string* error) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\') {
            out += raw[i];
            continue;
        }
        // A value ending in a single backslash fails, as does any escape other than s, n, t, r,
        // backslash and semicolon; the error text is set only when a pointer is given.
        if (i + 1 == raw.size()) {
            if (error) *error = "a backslash ends a value";
            return std::nullopt;
        }
        switch (raw[++i]) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            case ';': out += ';'; break;
            default:
                if (error) *error = std::string("unknown escape \\") + raw[i];
                return std::nullopt;
        }
    }
    return out;
}

DesktopEntry::Parsed DesktopEntry::parse(std::string_view text) {
    Parsed out;
    // fail clears any entry and returns the result by value, so each caller can write return
    // fail(...).
    auto fail = [&](std::size_t line, const std::string& why) {
        out.entry.reset();
        out.error = "line " + std::to_string(line) + ": " + why;
        return out;
    };
    // Encoding is checked over the whole text first, so this error carries no line number.
    if (!validUtf8(text)) {
        out.error = "not UTF-8 text";
        return out;
    }
    DesktopEntry entry;
    std::size_t start = 0;
    std::size_t number = 0;
    // A trailing newline ends the loop without producing an extra empty line; a last line with no
    // newline is still read.
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        for (char c : line) {
            const auto u = static_cast<unsigned char>(c);
            // Tab is the only byte below 0x20 that is allowed, so the carriage return of a CRLF
            // line ending makes the file fail.
            if ((u < 0x20 && c != '\t') || u == 0x7f) return fail(number, "a control character");
        }
        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == '#') continue;
        if (content.front() == '[') {
            // The size check rejects "[]"; "[A]" is the shortest header that passes.
            if (content.back() != ']' || content.size() < 3) return fail(number, "a malformed group header");
            const std::string_view name = content.substr(1, content.size() - 2);
            if (name.find_first_of("[]") != std::string_view::npos) return fail(number, "a malformed group header");
            if (entry.groups_.empty() && name != kMainGroup)
                return fail(number, "the first group is not [Desktop Entry]");
            if (std::any_of(entry.groups_.begin(), entry.groups_.end(), [&](const Group& g) { return g.name == name; }))
                return fail(number, "the group [" + std::string(name) + "] appears twice");
            entry.groups_.push_back({std::string(name), {}});
            continue;
        }
        // The first '=' splits key from value, so a value may hold further '=' characters.
        const std::size_t equals = content.find('=');
        if (equals == std::string_view::npos) return fail(number, "neither a group, an entry nor a comment");
        if (entry.groups_.empty()) return fail(number, "an entry before the first group");
        // Spaces around the key are dropped: "Name = x" gives key "Name" and value "x".
        const std::string_view key = trimmed(content.substr(0, equals));
        const std::size_t bracket = key.find('[');
        const std::string_view base = key.substr(0, bracket);
        if (base.empty() || !std::all_of(base.begin(), base.end(), isKeyChar))
            return fail(number, "a key that is not of A-Z, a-z, 0-9 and -");
        // The locale is everything between the '[' and a final ']': "Name[de_DE]" checks "de_DE",
        // while "Name[]" checks an empty locale, which fails.
        if (bracket != std::string_view::npos &&
            (key.back() != ']' || !isLocale(key.substr(bracket + 1, key.size() - bracket - 2))))
            return fail(number, "a malformed locale");
        const std::string_view value = trimmed(content.substr(equals + 1));
        std::string why;
        if (!unescapeValue(value, &why)) return fail(number, why);
        auto& entries = entry.groups_.back().entries;
        // Duplicates are checked per group and by full key, so Name and Name[de] can coexist.
        if (std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.first == key; }))
            return fail(number, "the key " + std::string(key) + " appears twice");
        // The value is kept escaped; the unescapeValue call above only proved that it decodes, and
        // string() decodes it again on read.
        entries.emplace_back(std::string(key), std::string(value));
    }
    // Empty text, or text with only blank and comment lines, has no group and fails without a line
    // number.
    if (entry.groups_.empty()) {
        out.error = "no [Desktop Entry] group";
        return out;
    }
    out.entry = std::move(entry);
    return out;
}

std::optional<std::string> DesktopEntry::raw(std::string_view key, std::string_view group) const {
    for (const auto& g : groups_) {
        if (g.name != group) continue;
        for (const auto& [k, v] : g.entries)
            if (k == key) return v;
    }
    return std::nullopt;
}

std::optional<std::string> DesktopEntry::string(std::string_view key) const {
    const auto value = raw(key);
    // Every value was checked when the file was parsed.
    return value ? unescapeValue(*value) : std::nullopt;
}

// For key Name and locale "sr_RS.UTF-8@latin" the candidates are Name[sr_RS@latin], Name[sr_RS],
// Name[sr@latin], Name[sr], then Name. The first one present wins, and an empty locale tries only
// the plain key.
std::optional<std::string> DesktopEntry::localeString(std::string_view key, std::string_view locale) const {
    // lang_COUNTRY.ENCODING@MODIFIER: the encoding never takes part in matching.
    std::string_view modifier;
    if (const auto at = locale.find('@'); at != std::string_view::npos) {
        modifier = locale.substr(at + 1);
        locale = locale.substr(0, at);
    }
    if (const auto dot = locale.find('.'); dot != std::string_view::npos) locale = locale.substr(0, dot);
    std::string_view lang = locale, country;
    if (const auto underscore = locale.find('_'); underscore != std::string_view::npos) {
        lang = locale.substr(0, underscore);
        country = locale.substr(underscore + 1);
    }
    std::vector<std::string> candidates;
    const std::string k(key), l(lang), c(country), m(modifier);
    if (!l.empty()) {
        if (!c.empty() && !m.empty()) candidates.push_back(k + "[" + l + "_" + c + "@" + m + "]");
        if (!c.empty()) candidates.push_back(k + "[" + l + "_" + c + "]");
        if (!m.empty()) candidates.push_back(k + "[" + l + "@" + m + "]");
        candidates.push_back(k + "[" + l + "]");
    }
    candidates.push_back(k);
    for (const auto& candidate : candidates)
        if (auto value = string(candidate)) return value;
    return std::nullopt;
}

std::optional<bool> DesktopEntry::boolean(std::string_view key) const {
    const auto value = raw(key);
    // A missing key compares unequal to both words and yields none, as does any other spelling
    // such as "True"; the raw value is compared, not the unescaped one.
    if (value == "true") return true;
    if (value == "false") return false;
    return std::nullopt;
}

std::vector<std::string> DesktopEntry::groups() const {
    std::vector<std::string> names;
    // Names come back in file order; after parse the first is always kMainGroup.
    for (const auto& g : groups_) names.push_back(g.name);
    return names;
}

}  // namespace fundora::desktopentry
