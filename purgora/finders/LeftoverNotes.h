#pragma once
// What a leftovers finder of this computer has to say besides its rows: a place that
// decides ownership and could not be read (a Flatpak installation, a snapd folder), or
// why it offers nothing at all (Relikto runs inside a sandbox). The window shows the
// notes above the rows; relikto-cli prints them on standard error and in --json.
//
// A finder that has notes implements LeftoverNotes besides IDiskCleanerCategory; its
// notes describe its last search and are read after that search has finished.
#include <string>
#include <vector>

namespace purgora {

struct LeftoverNote {
    std::string kind;  // the finder's kind of leftover: "Flatpak", "Snap", ...
    std::string text;  // one sentence a person reads
    // Something that decides ownership could not be read: the rows of this kind carry a
    // caution and nothing may go by "all".
    bool failsClosed = false;
    // The place that could not be read, when one is the cause ("" otherwise).
    std::string name;
    std::string path;
    std::string reason;
};

class LeftoverNotes {
public:
    virtual ~LeftoverNotes() = default;
    virtual std::vector<LeftoverNote> notes() const = 0;
};

// Whether any note fails closed.
bool anyFailsClosed(const std::vector<LeftoverNote>& notes);

}  // namespace purgora
