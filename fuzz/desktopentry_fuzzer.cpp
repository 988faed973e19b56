// libFuzzer target: the desktop entry parser and the Exec line splitter must neither
// crash nor hang on any bytes, and what they accept must hold together: a parsed entry
// starts with [Desktop Entry] and every value it kept can be unescaped; a parsed Exec
// line has a program, and its arguments, quoted back by the rules, read the same again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fundora/desktopentry/DesktopEntry.h"
#include "fundora/desktopentry/ExecLine.h"

using namespace fundora::desktopentry;

namespace {

std::string quotedBack(const std::vector<std::string>& arguments) {
    std::string line;
    for (const auto& argument : arguments) {
        line += line.empty() ? "\"" : " \"";
        for (char c : argument) {
            if (c == '"' || c == '`' || c == '$' || c == '\\') line += '\\';
            if (c == '%') line += '%';
            line += c;
        }
        line += '"';
    }
    return line;
}

void checkExec(std::string_view exec) {
    const ExecLine line = parseExec(exec);
    if (!line.ok()) {
        if (line.error.empty()) std::abort();
        return;
    }
    const ExecLine again = parseExec(quotedBack(line.arguments));
    if (!again.ok() || again.arguments != line.arguments) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkExec(text);
    const auto parsed = DesktopEntry::parse(text);
    if (!parsed.ok()) {
        if (parsed.error.empty()) std::abort();
        return 0;
    }
    const DesktopEntry& entry = *parsed.entry;
    if (entry.groups().empty() || entry.groups()[0] != DesktopEntry::kMainGroup) std::abort();
    for (const char* key : {"Exec", "TryExec", "Name", "Hidden", "Type", "X-AppImage-Identifier"}) {
        if (entry.raw(key).has_value() != entry.string(key).has_value()) std::abort();
        (void)entry.boolean(key);
        (void)entry.localeString(key, "sr_RS.UTF-8@latin");
    }
    if (const auto exec = entry.string("Exec")) checkExec(*exec);
    return 0;
}
