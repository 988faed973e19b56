/*
 * Carries out `keep list`, `add` and `remove` against the stored keep list. It reads the list once
 * and checks every given entry before changing anything. The changes are made in memory, then the
 * list is stored once. The per-entry lines are printed only after the store succeeds, so a refused
 * or failed run prints no success lines.
 */
#include "Keep.h"

#include <cstdio>
#include <iostream>

#include "Text.h"
#include "fundora/keep/KeepList.h"

namespace relikto::cli {

using fundora::keep::KeepList;

int runKeep(const KeepOptions& options) {
    std::string error;
    KeepList list = KeepList::stored(&error);
    // Failure is judged by a non-empty `error`, not by the list returned, so an unreadable list is
    // never taken for an empty one and overwritten.
    if (!error.empty()) {
        std::cerr << "relikto-cli keep: the keep list could not be read: " << printable(error)
                  << "; it was not changed\n";
        return 2;
    }
    if (options.action == "list") {
        for (const auto& entry : list.entries()) std::printf("%s\n", printable(entry).c_str());
        return 0;
    }
    if (options.entries.empty()) {
        std::cerr << "relikto-cli keep " << options.action << ": name at least one identifier\n";
        return 2;
    }
    const bool adding = options.action == "add";
    std::vector<std::string> refused;
    for (const auto& entry : options.entries) {
        if (adding) {
            if (auto why = KeepList::invalidReason(entry)) refused.push_back(entry + ": " + *why);
        } else if (!list.contains(entry)) {
            refused.push_back(entry + ": not on the keep list");
        }
    }
    if (!refused.empty()) {
        for (const auto& r : refused) std::cerr << "relikto-cli keep " << options.action << ": " << printable(r) << '\n';
        std::cerr << "relikto-cli keep: the keep list was not changed\n";
        return 2;
    }
    std::vector<std::string> lines;
    for (const auto& entry : options.entries) {
        // Adding an entry already present returns false and prints "Already kept". An entry named
        // twice for removal is removed once; the second remove returns false and prints nothing.
        if (adding) lines.push_back((list.add(entry) ? "Keeping " : "Already kept: ") + printable(entry));
        else if (list.remove(entry)) lines.push_back("No longer keeping " + printable(entry));
    }
    if (!list.store(&error)) {
        std::cerr << "relikto-cli keep: " << printable(error) << "; the keep list was not changed\n";
        return 1;
    }
    for (const auto& line : lines) std::printf("%s\n", line.c_str());
    return 0;
}

}  // namespace relikto::cli
