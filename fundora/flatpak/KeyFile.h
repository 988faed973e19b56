#pragma once
// The key file format of Flatpak's configuration and instance files (the .ini form of
// desktop entries): "[Group name]" lines, then "Key=Value" lines; "#" starts a comment
// line; blank lines are ignored. Keys with a locale ("Name[de]=") are kept under their
// whole name. Values are taken as they stand, without their surrounding blanks; the
// escapes "\s", "\n", "\t", "\\" are resolved. A line that is none of these is skipped.
// Plain value type; no state beyond its contents.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fundora::flatpak {

class KeyFile {
public:
    static KeyFile parse(std::string_view text);

    // The value of `key` in the first group named `group`; none when absent.
    std::optional<std::string> value(std::string_view group, std::string_view key) const;
    // The names of the groups, in file order.
    std::vector<std::string> groups() const;

private:
    struct Group {
        std::string name;
        std::vector<std::pair<std::string, std::string>> entries;
    };
    std::vector<Group> groups_;
};

// Reads a small regular file below the open folder `dirfd`, without following a link in
// its place unless `followLink` (at most `limit` bytes; larger files and anything that
// is not a regular file give none, and `why` says which when given). Never blocks on a
// FIFO or a device.
std::optional<std::string> readSmallFile(int dirfd, const char* name, std::size_t limit = 64 * 1024,
                                         bool followLink = false, std::string* why = nullptr);

}  // namespace fundora::flatpak
