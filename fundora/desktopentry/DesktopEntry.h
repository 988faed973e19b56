#pragma once
// A desktop entry file (a launcher in ~/.local/share/applications, a login item in
// ~/.config/autostart), parsed strictly by freedesktop.org's desktop entry rules, for
// deciding whether the program a launcher starts is still installed.
//
// The file is UTF-8 text of lines: blank lines, comment lines ("#..."), group headers
// ("[Group]") and entries ("Key=Value", or "Key[locale]=Value" for a localised value).
// Only comments and blank lines may come before the first group, which must be
// "[Desktop Entry]". Blanks around "=" are ignored. Values keep their escapes until
// asked for; the escapes "\s" (space), "\n", "\t", "\r", "\\" and, for lists, "\;" are
// the only ones.
//
// What a launcher is deleted on must not be a guess, so every doubt is a failure with
// a reason, never a partial result: bytes that are not UTF-8, a NUL or other control
// character (a tab excepted), a line that is none of the above, a key outside
// [A-Za-z0-9-], a malformed locale, a group or a key (with its locale) that appears
// twice, an unknown escape or a backslash at the end of a value, a first group other
// than "[Desktop Entry]", a group name with "[" "]" or a control character.
//
// Plain value type; parse() has no state and may be called from any thread.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fundora::desktopentry {

class DesktopEntry {
public:
    struct Parsed;
    // The entry the text holds, or why it is not one.
    static Parsed parse(std::string_view text);

    // The raw value (escapes kept) of `key` (with its locale suffix, if any, as in
    // "Name[de]") in `group`; none when absent.
    std::optional<std::string> raw(std::string_view key, std::string_view group = kMainGroup) const;
    // The value of a string key of the main group with its escapes resolved ("\;"
    // becomes ";"); none when absent.
    std::optional<std::string> string(std::string_view key) const;
    // The localised value of `key` for `locale` ("lang_COUNTRY.ENCODING@MODIFIER", as
    // LC_MESSAGES), matched in this order: lang_COUNTRY@MODIFIER,
    // lang_COUNTRY, lang@MODIFIER, lang, then the unlocalised key.
    std::optional<std::string> localeString(std::string_view key, std::string_view locale) const;
    // A boolean key: true for "true", false for "false"; none when absent or anything
    // else (a value such as "True" or "1" is not a boolean of this format).
    std::optional<bool> boolean(std::string_view key) const;

    // The group names, in file order; the first is kMainGroup.
    std::vector<std::string> groups() const;

    static constexpr std::string_view kMainGroup = "Desktop Entry";

private:
    struct Group {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;  // key (with locale), raw value
    };
    std::vector<Group> groups_;
};

struct DesktopEntry::Parsed {
    std::optional<DesktopEntry> entry;
    // Why the text is not a desktop entry ("line 3: unknown escape \\q"); empty when parsed.
    std::string error;
    bool ok() const { return entry.has_value(); }
};

// Resolves the escapes of a raw value; none, with the reason in `error` when given, for
// an unknown escape or a trailing backslash. "\;" becomes ";".
std::optional<std::string> unescapeValue(std::string_view raw, std::string* error = nullptr);

}  // namespace fundora::desktopentry
