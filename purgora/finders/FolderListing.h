#pragma once
// The listings the cleanup categories search with, built on fundora's Path listings
// (so every read stays on the volume). Hidden entries (names starting with ".") are
// skipped; links are entries of their own and never followed. The folder a listing
// starts from is not followed either: when it is a link, it lists nothing and a
// diagnostic names it (a Trash that is a link to the volume root must not offer the
// volume). Children of each folder come in code-point order of their canonical names,
// so that results do not depend on the order a file system happens to return. A
// missing or unreadable folder lists nothing, silently.
//
// Each listing checks `stop` between entries and returns what it has once a stop is
// requested. Stateless; callable from any thread.
#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "fundora/Url.h"

namespace purgora::listing {

// The visible direct children of the folder, files and folders, packages included.
std::vector<fundora::Url> topLevel(const fundora::Url& folder, const std::stop_token& stop = {});

// Every visible entry below the folder at any depth, each folder before what it holds.
// Packages (".app" and other bundles) are listed but not entered.
std::vector<fundora::Url> deep(const fundora::Url& folder, const std::stop_token& stop = {});

// The entries of deep() that `matches` accepts. A matched folder is not entered: what
// it holds goes with it, so nothing inside a match is listed again.
std::vector<fundora::Url> deepMatching(const fundora::Url& folder,
                                       const std::function<bool(const fundora::Url&)>& matches,
                                       const std::stop_token& stop = {});

// deepMatching() by name: the entries whose name is one of `names` (canonically
// equivalent, case-sensitive).
std::vector<fundora::Url> deepNamed(const fundora::Url& folder, const std::vector<std::string>& names,
                                    const std::stop_token& stop = {});

// Path::files (every visible non-folder below the folder, packages not entered, names
// ending with `suffix`), in code-point order of the canonical paths.
std::vector<fundora::Url> files(const fundora::Url& folder, const std::string& suffix = "",
                                const std::stop_token& stop = {});

// The visible subfolders of the folder (packages included), in name order.
std::vector<fundora::Url> subfolders(const fundora::Url& folder);

}  // namespace purgora::listing
