#pragma once
// Listings of folders below this computer's home for the categories of this computer.
// Every folder is opened beneath the home without following a link in any component
// (see fundora/volume/VolumePath.h): a folder that is, or lies behind, a link lists
// nothing. Entries come in byte order of their names; hidden entries are included
// (a trashed ".config" is an item like any other). A missing folder lists nothing,
// silently. Stateless; callable from any thread.
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "fundora/Url.h"

namespace purgora::desktop {

// The folder at `components` below the home of the process context.
fundora::Url homeFolder(const std::vector<std::string>& components);

// The real folders directly inside `folder` (no links).
std::vector<fundora::Url> subfolders(const fundora::Url& folder);
// Everything directly inside `folder` that is not a real folder: files, links, others.
std::vector<fundora::Url> nonFolders(const fundora::Url& folder);

// What the entry is, not following it: a regular file, a real folder, a link, or
// something else; none when it cannot be looked at (missing, or behind a link).
enum class EntryKind { file, folder, link, other };
std::optional<EntryKind> entryKind(const fundora::Url& entry);

// The text of a small regular file, read beneath the home without following a link
// (at most `limit` bytes: a larger file, a FIFO, a device or a link give none).
std::optional<std::string> readSmallHomeFile(const fundora::Url& file, std::size_t limit = 64 * 1024);
// The first `limit` bytes (or fewer) of a regular file beneath the home, not following
// a link; none for anything but a regular file.
std::optional<std::string> readHomeFilePrefix(const fundora::Url& file, std::size_t limit);
// The target of a link, read beneath the home (at most 4096 bytes); none when the
// entry is not a link or cannot be read. `missing` is set when nothing is there.
std::optional<std::string> readHomeLink(const fundora::Url& link, bool* missing = nullptr);

}  // namespace purgora::desktop
