/*
 * Parses key files line by line into groups of key-value pairs kept in file order, and reads small
 * regular files without blocking or unbounded memory. parse trims each line, sorts it as a
 * comment, a group header or an entry, and appends each entry to the most recent group. value and
 * groups scan that list linearly. readSmallFile is separate: callers read the bytes with it, then
 * hand them to parse.
 */
#include "fundora/flatpak/KeyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "fundora/fs/UniqueFd.h"

namespace fundora::flatpak {
namespace {

// Strips spaces and tabs at both ends but a carriage return only at the end, so CRLF lines parse
// like LF lines; the result is a view into the input.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

// Resolves escapes in one pass: a\sb becomes "a b". A backslash before any other character is kept
// with that character (\x stays \x), and a backslash at the very end is kept alone.
std::string unescaped(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        switch (s[++i]) {
            case 's': out += ' '; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '\\': out += '\\'; break;
            default: out += '\\'; out += s[i]; break;
        }
    }
    return out;
}

}  // namespace

KeyFile KeyFile::parse(std::string_view text) {
    KeyFile file;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = trimmed(text.substr(start, end - start));
        start = end + 1;
        if (line.empty() || line.front() == '#') continue;
        if (line.front() == '[') {
            // A line starting with [ but not ending with ] opens no group; the name between the
            // brackets is not trimmed, so [ A ] names " A ".
            if (line.back() == ']') file.groups_.push_back({std::string(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        const std::size_t equals = line.find('=');
        // Lines without = and entries before the first group are dropped. A key repeated in a
        // group is stored twice, and value finds the first.
        if (equals == std::string_view::npos || file.groups_.empty()) continue;
        file.groups_.back().entries.emplace_back(std::string(trimmed(line.substr(0, equals))),
                                                 unescaped(trimmed(line.substr(equals + 1))));
    }
    return file;
}

// Only the first group with a matching name is searched; keys match exactly, so Name[de] never
// answers for Name.
std::optional<std::string> KeyFile::value(std::string_view group, std::string_view key) const {
    for (const auto& g : groups_) {
        if (g.name != group) continue;
        for (const auto& [k, v] : g.entries)
            if (k == key) return v;
        return std::nullopt;
    }
    return std::nullopt;
}

std::vector<std::string> KeyFile::groups() const {
    std::vector<std::string> names;
    for (const auto& g : groups_) names.push_back(g.name);
    return names;
}

std::optional<std::string> readSmallFile(int dirfd, const char* name, std::size_t limit, bool followLink,
                                         std::string* why) {
    auto fail = [&](const std::string& reason) -> std::optional<std::string> {
        if (why) *why = reason;
        return std::nullopt;
    };
    // O_NONBLOCK makes opening a FIFO return at once instead of waiting for a writer, and the
    // fstat check then refuses it.
    fs::UniqueFd fd(::openat(dirfd, name, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | (followLink ? 0 : O_NOFOLLOW)));
    if (!fd) return fail(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail("not a regular file");
    // Checked before reading, and again in the loop for a file that grows after fstat; exactly
    // limit bytes pass: with limit 64, 64 bytes are returned and 65 fail.
    if (static_cast<std::size_t>(st.st_size) > limit) return fail("larger than " + std::to_string(limit) + " bytes");
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail(std::strerror(errno));
        if (n == 0) break;
        text.append(buffer, static_cast<std::size_t>(n));
        if (text.size() > limit) return fail("larger than " + std::to_string(limit) + " bytes");
    }
    return text;
}

}  // namespace fundora::flatpak
