// The Exec key's quoting rules and field codes.
#include "fundora/desktopentry/ExecLine.h"

#include <gtest/gtest.h>

using fundora::desktopentry::parseExec;
using Args = std::vector<std::string>;

TEST(ExecLine, SplitsArgumentsAndDropsFieldCodes) {
    struct Case {
        const char* exec;
        Args arguments;
    } cases[] = {
        {"/usr/bin/editor %U", {"/usr/bin/editor"}},
        {"  editor   --new-window  %f ", {"editor", "--new-window"}},
        {"\"/opt/My Apps/editor\" %F", {"/opt/My Apps/editor"}},
        {"\"/opt/a \\\"b\\\" \\`c\\` \\$d \\\\e\"", {"/opt/a \"b\" `c` $d \\e"}},
        {"app --url=%u --icon %i --name %c %k", {"app", "--url=", "--icon", "--name"}},
        {"app 100%% \"50%%\"", {"app", "100%", "50%"}},
        {"app %d %D %n %N %v %m", {"app"}},
        {"env WINEPREFIX=/home/u/.wine /usr/bin/wine x.exe", {"env", "WINEPREFIX=/home/u/.wine", "/usr/bin/wine", "x.exe"}},
        {"flatpak run --branch=stable --arch=x86_64 org.example.App @@u %U @@", {"flatpak", "run", "--branch=stable", "--arch=x86_64", "org.example.App", "@@u", "@@"}},
        {"app \"\"", {"app", ""}},
    };
    for (const auto& c : cases) {
        const auto line = parseExec(c.exec);
        EXPECT_TRUE(line.ok()) << c.exec << ": " << line.error;
        EXPECT_EQ(line.arguments, c.arguments) << c.exec;
    }
}

// Errors are compared exactly. Outside quotes, reserved characters such as backslash, ', >, ~, ;
// and tab are refused rather than interpreted. Inside quotes, only the four escapes are allowed
// and a bare $ or ` is refused. A quote must cover a whole argument, so a quoted value after =
// fails at the quote. A field code inside quotes, an unknown code and a trailing % also fail.
TEST(ExecLine, RefusesWhatTheRulesDoNotAllow) {
    struct Case {
        const char* exec;
        const char* error;
    } cases[] = {
        {"", "no program"},
        {"   %U", "no program"},
        {"/opt/My\\ Apps/editor", "the reserved character \\ outside quotes"},
        {"sh -c 'echo hi'", "the reserved character ' outside quotes"},
        {"app > /tmp/log", "the reserved character > outside quotes"},
        {"~/bin/app", "the reserved character ~ outside quotes"},
        {"app;rm", "the reserved character ; outside quotes"},
        {"app\tx", "the reserved character \t outside quotes"},
        {"\"/opt/app", "an unclosed quote"},
        {"\"/opt/app\\", "an unclosed quote"},
        {"\"/opt/a\\b\"", "\\b inside quotes"},
        {"\"$HOME/app\"", "an unescaped $ inside quotes"},
        {"\"`id`\"", "an unescaped ` inside quotes"},
        {"\"/opt/app\"x", "a quote that does not span a whole argument"},
        {"env WINEPREFIX=\"/home/u/.wine\" wine x", "the reserved character \" outside quotes"},
        {"\"app %f\"", "a field code inside quotes"},
        {"app %x", "the unknown field code %x"},
        {"app %", "a lone % at the end"},
    };
    for (const auto& c : cases) {
        const auto line = parseExec(c.exec);
        EXPECT_FALSE(line.ok()) << c.exec;
        EXPECT_EQ(line.error, c.error) << c.exec;
    }
}
