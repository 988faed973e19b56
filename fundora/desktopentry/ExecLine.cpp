/*
 * Splits an Exec value in one left-to-right pass: spaces separate arguments, an argument opening
 * with a double quote runs to its closing quote, and any other argument runs to the next space,
 * checking reserved characters and percent codes as it goes. The first broken rule returns through
 * failed(), dropping every argument gathered so far.
 */
#include "fundora/desktopentry/ExecLine.h"

namespace fundora::desktopentry {
namespace {

// Space is absent because the unquoted loop stops on it before this check.
bool isReserved(char c) {
    switch (c) {
        case '\t': case '\n': case '"': case '\'': case '\\': case '>': case '<': case '~': case '|':
        case '&': case ';': case '$': case '*': case '?': case '#': case '(': case ')': case '`':
            return true;
        default:
            return false;
    }
}

bool isFieldCode(char c) {
    switch (c) {
        case 'f': case 'F': case 'u': case 'U': case 'i': case 'c': case 'k':
        case 'd': case 'D': case 'n': case 'N': case 'v': case 'm':
            return true;
        default:
            return false;
    }
}

// An empty argument list with a reason is what makes ok() false.
ExecLine failed(std::string why) {
    ExecLine line;
    line.error = std::move(why);
    return line;
}

}  // namespace

ExecLine parseExec(std::string_view exec) {
    ExecLine out;
    std::size_t i = 0;
    const std::size_t n = exec.size();
    while (i < n) {
        if (exec[i] == ' ') {
            ++i;
            continue;
        }
        std::string argument;
        if (exec[i] == '"') {
            // The index starts just past the opening quote, and the loop ends only at the closing
            // quote or by failing; for example "a\"b" yields a"b.
            for (++i;; ++i) {
                if (i == n) return failed("an unclosed quote");
                const char c = exec[i];
                if (c == '"') break;
                if (c == '\\') {
                    // A backslash as the last character leaves the quote with no closing mark.
                    if (i + 1 == n) return failed("an unclosed quote");
                    const char next = exec[++i];
                    if (next != '"' && next != '`' && next != '$' && next != '\\')
                        return failed(std::string("\\") + next + " inside quotes");
                    argument += next;
                } else if (c == '`' || c == '$') {
                    return failed(std::string("an unescaped ") + c + " inside quotes");
                } else if (c == '%') {
                    // Inside quotes only %% is accepted, giving a literal %.
                    if (i + 1 < n && exec[i + 1] == '%') {
                        argument += '%';
                        ++i;
                    } else {
                        return failed("a field code inside quotes");
                    }
                } else {
                    argument += c;
                }
            }
            ++i;  // the closing quote
            // For example, "a" b is accepted but "a"b fails.
            if (i < n && exec[i] != ' ') return failed("a quote that does not span a whole argument");
            // An empty pair "" still adds an empty argument, unlike a field-code-only argument,
            // which is dropped.
            out.arguments.push_back(std::move(argument));
            continue;
        }
        // This records whether the argument held a field code, so that one made only of codes can
        // be dropped: "app %U" gives just app, while "--url=%u" keeps --url=.
        bool fieldCode = false;
        for (; i < n && exec[i] != ' '; ++i) {
            const char c = exec[i];
            if (isReserved(c)) return failed(std::string("the reserved character ") + c + " outside quotes");
            if (c != '%') {
                argument += c;
                continue;
            }
            // A % at the very end has no code letter to read.
            if (i + 1 == n) return failed("a lone % at the end");
            const char code = exec[++i];
            if (code == '%') {
                argument += '%';
            } else if (isFieldCode(code)) {
                fieldCode = true;
            } else {
                return failed(std::string("the unknown field code %") + code);
            }
        }
        // An argument that was only field codes stands for what they expand to: nothing here.
        if (argument.empty() && fieldCode) continue;
        out.arguments.push_back(std::move(argument));
    }
    // A value of only spaces or only field codes, such as "%f", leaves no program.
    if (out.arguments.empty()) return failed("no program");
    return out;
}

}  // namespace fundora::desktopentry
