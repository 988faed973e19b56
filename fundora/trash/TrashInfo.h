#pragma once
// The freedesktop.org Trash's record of one trashed item: info/<name>.trashinfo, which
// the desktop's file manager reads to list and put back what is in the Trash.
//
//   [Trash Info]
//   Path=/home/ann/.var/app/org.example.App      (percent-encoded, absolute)
//   DeletionDate=2026-12-13T07:05:00              (local time, no zone)
//
// Pure functions; thread-safe.
#include <cstdint>
#include <optional>
#include <string>

namespace fundora::trash {

// Every byte but the unreserved characters (A-Z a-z 0-9 - _ . ~) and "/" as %XX
// (upper-case hex), as a URI path escapes it: a space is "%20", "+" is "%2B".
std::string percentEncodePath(const std::string& path);
// The reverse; none when a "%" is not followed by two hex digits.
std::optional<std::string> percentDecode(const std::string& text);

// The whole .trashinfo text for an item that stood at `originalPath` (an absolute
// path of this computer), deleted at `secondsSince1970` (written in local time).
std::string trashInfoText(const std::string& originalPath, std::int64_t secondsSince1970);

// The original path a .trashinfo text names: the first Path key of its "[Trash Info]"
// group, decoded; none when it names none or the value is not valid percent-encoding.
std::optional<std::string> trashInfoPath(const std::string& text);

}  // namespace fundora::trash
