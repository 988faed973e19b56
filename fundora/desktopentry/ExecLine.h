#pragma once
// The command line of a desktop entry's Exec key, split into arguments by the quoting
// rules of freedesktop.org desktop entries, with their field codes taken out: what is
// left is the program and the arguments it is always given.
//
// Input is the Exec value with the file format's escapes already resolved
// (DesktopEntry::string). Arguments are separated by spaces. An argument holding a
// reserved character (space, tab, newline, " ' \ > < ~ | & ; $ * ? # ( ) `) must be
// quoted as a whole in double quotes; inside quotes, " ` $ and \ are written \" \` \$
// and \\, and no other backslash is allowed. Field codes: %f %F %u %U %i %c %k and the
// deprecated %d %D %n %N %v %m are taken out (an argument that was only a field code
// disappears), %% is a literal "%". Any other "%x", a field code inside quotes, an
// unquoted reserved character, an unclosed quote or a quote that does not span a whole
// argument makes the line unparsable: none, with the reason.
//
// Pure functions; callable from any thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fundora::desktopentry {

struct ExecLine {
    std::vector<std::string> arguments;  // never empty when parsed
    std::string error;                   // why not, when `arguments` is empty
    bool ok() const { return !arguments.empty(); }
};

ExecLine parseExec(std::string_view exec);

}  // namespace fundora::desktopentry
