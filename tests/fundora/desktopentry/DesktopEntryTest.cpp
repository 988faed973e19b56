// Desktop entries parsed by freedesktop.org's rules, and every doubt reported as a failure.
#include "fundora/desktopentry/DesktopEntry.h"

#include <gtest/gtest.h>

#include <string>

using fundora::desktopentry::DesktopEntry;
using fundora::desktopentry::unescapeValue;

namespace {

// Records a test failure if the text does not parse. It then returns an entry holding just an
// empty [Desktop Entry] group, so the caller's checks still run instead of dereferencing an empty
// optional.
DesktopEntry parsed(const std::string& text) {
    auto p = DesktopEntry::parse(text);
    EXPECT_TRUE(p.ok()) << p.error;
    return p.entry ? *p.entry : DesktopEntry::parse("[Desktop Entry]\n").entry.value();
}

}  // namespace

TEST(DesktopEntry, ReadsGroupsKeysLocalesAndEscapes) {
    const auto entry = parsed(
        "# a comment before the first group\n"
        "\n"
        "[Desktop Entry]\n"
        "Type=Application\n"
        "Name = Editor \n"
        "Name[de]=Bearbeiter\n"
        "Name[sr@latin]=Urednik\n"
        "Name[pt_BR]=Editor BR\n"
        "Comment=one\\stwo\\nthree\\tfour\\rfive\\\\six\n"
        "Keywords=a\\;b;c;\n"
        "Hidden=false\n"
        "Terminal=True\n"
        "X-Vendor-Key=x\n"
        "\t# an indented comment\n"
        "[Desktop Action new]\n"
        "Name=New Window\n");
    EXPECT_EQ(entry.groups(), (std::vector<std::string>{"Desktop Entry", "Desktop Action new"}));
    EXPECT_EQ(entry.string("Name"), "Editor");
    EXPECT_EQ(entry.string("Comment"), "one two\nthree\tfour\rfive\\six");
    EXPECT_EQ(entry.raw("Comment"), "one\\stwo\\nthree\\tfour\\rfive\\\\six");
    EXPECT_EQ(entry.string("Keywords"), "a;b;c;");
    EXPECT_EQ(entry.raw("Name", "Desktop Action new"), "New Window");
    EXPECT_EQ(entry.string("Missing"), std::nullopt);
    EXPECT_EQ(entry.boolean("Hidden"), false);
    EXPECT_EQ(entry.boolean("Terminal"), std::nullopt);  // "True" is not a boolean here
    // The locale lookup ignores any .encoding and falls back step by step. For example, de_DE
    // finds Name[de], sr_RS@latin finds Name[sr@latin], and pt_PT, fr_FR or an empty locale get
    // the plain Name.
    struct Locale {
        const char* locale;
        const char* name;
    } locales[] = {
        {"de_DE.UTF-8", "Bearbeiter"}, {"de", "Bearbeiter"},     {"sr_RS@latin", "Urednik"},
        {"pt_BR.UTF-8", "Editor BR"},  {"pt_PT", "Editor"},      {"fr_FR", "Editor"},
        {"", "Editor"},                {"sr@latin", "Urednik"},
    };
    for (const auto& l : locales) EXPECT_EQ(entry.localeString("Name", l.locale), l.name) << l.locale;
}

TEST(DesktopEntry, RefusesWhatIsNotCleanlyADesktopEntry) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    } cases[] = {
        {"empty", "", "no [Desktop Entry] group"},
        {"only comments", "# nothing\n", "no [Desktop Entry] group"},
        {"another first group", "[Desktop Action x]\nName=a\n[Desktop Entry]\n", "line 1: the first group is not"},
        {"entry before a group", "Name=a\n[Desktop Entry]\n", "line 1: an entry before the first group"},
        {"unknown escape", "[Desktop Entry]\nExec=/bin/a\\q\n", "line 2: unknown escape \\q"},
        {"trailing backslash", "[Desktop Entry]\nExec=/bin/a\\\n", "line 2: a backslash ends a value"},
        {"twice the key", "[Desktop Entry]\nExec=/a\nExec=/b\n", "line 3: the key Exec appears twice"},
        {"twice the group", "[Desktop Entry]\n[Desktop Entry]\n", "line 2: the group [Desktop Entry] appears twice"},
        {"a bad key", "[Desktop Entry]\nEx_ec=/a\n", "line 2: a key that is not"},
        {"a space in a key", "[Desktop Entry]\nE xec=/a\n", "line 2: a key that is not"},
        {"a bad locale", "[Desktop Entry]\nName[]=a\n", "line 2: a malformed locale"},
        {"an open locale", "[Desktop Entry]\nName[de=a\n", "line 2: a malformed locale"},
        {"junk line", "[Desktop Entry]\nnot an entry\n", "line 2: neither a group"},
        {"open group", "[Desktop Entry\n", "line 1: a malformed group header"},
        {"bracket in group", "[Desktop Entry]\n[a]b]\n", "line 2: a malformed group header"},
        {"NUL byte", std::string("[Desktop Entry]\nName=a\0b\n", 25), "line 2: a control character"},
        {"carriage return", "[Desktop Entry]\r\nName=a\r\n", "line 1: a control character"},
        {"escape character", "[Desktop Entry]\nName=\x1b[31m\n", "line 2: a control character"},
        {"not UTF-8", "[Desktop Entry]\nName=\xff\xfe\n", "not UTF-8 text"},
        {"overlong UTF-8", "[Desktop Entry]\nName=\xc0\xaf\n", "not UTF-8 text"},
        {"binary", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\x90\xc3", 12), "not UTF-8 text"},
        {"binary in ASCII", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10), "line 1: a control character"},
    };
    for (const auto& c : cases) {
        const auto p = DesktopEntry::parse(c.text);
        EXPECT_FALSE(p.ok()) << c.name;
        EXPECT_NE(p.error.find(c.error), std::string::npos) << c.name << ": " << p.error;
    }
}

// Escapes are read left to right, so an escaped backslash followed by s is not itself an escape.
// On an unknown escape the result is nullopt, and the reason is written through the pointer when
// one is given.
TEST(DesktopEntry, UnescapesOnlyTheEscapesOfTheFormat) {
    EXPECT_EQ(unescapeValue("a\\sb"), "a b");
    EXPECT_EQ(unescapeValue("\\\\s"), "\\s");  // an escaped backslash, then a plain s
    std::string why;
    EXPECT_EQ(unescapeValue("\\x41", &why), std::nullopt);
    EXPECT_EQ(why, "unknown escape \\x");
}
