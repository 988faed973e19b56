#pragma once
// The record of the last run that moved items to a Trash, kept with the settings
// ("<settings folder>/last-trash-run", never on a cleaned volume) so that a later
// process can put them back. It names the place that was cleaned (source, volume root
// and home: the paths are opened inside that volume again) and every item moved.
//
// Text, one field a line group, every path percent-encoded (any bytes survive);
// written atomically. It is read as someone else's file: nothing in it is trusted
// beyond what putBack (TrashCan.h) checks against the file system, and an older record
// that lacks an item's folder identity yields items that are refused, never moved. A newer run replaces the record; putting everything back
// removes it. Thread rules: a value; load/store touch only the file.
#include <optional>
#include <string>
#include <vector>

#include "fundora/platform/ProcessContext.h"
#include "fundora/trash/TrashCan.h"

namespace fundora::trash {

struct TrashRun {
    platform::Source source = platform::Source::macVolume;
    std::string volumeRoot = "/";
    std::string home;  // the home as the process context names it (a volume path)
    std::vector<TrashedItem> items;

    // A run of the place in force, with no items yet: its source, volume root and home
    // (on this computer the home's path here, which undo opens again as the home).
    static TrashRun ofCurrentPlace();
    // The record's file.
    static std::string storedPath();
    // Why the stored record cannot be trusted to say what this user's runs moved: it,
    // or a folder above it, is writable by another user (owned by someone other than
    // this user or root, or writable by group or others without the sticky bit), or it
    // is not a plain file. None when it is trusted or there is none. Undo acts on no
    // record another user could have written, which matters most when run by root.
    static std::optional<std::string> trustProblem();
    // The stored record; none when there is none (or, with `error` set, when it cannot
    // be read or understood).
    static std::optional<TrashRun> stored(std::string* error = nullptr);
    // Replaces the stored record (an empty run removes it). False, with the reason,
    // when it could not be saved.
    bool store(std::string* error = nullptr) const;

    // Why the place this record names is not one to put anything back in (a volume root
    // or home that is not a plain absolute path, or a home that is the root folder);
    // none when it may be tried.
    std::optional<std::string> placeProblem() const;

    std::string serialize() const;
    static std::optional<TrashRun> parse(const std::string& text);
};

}  // namespace fundora::trash
