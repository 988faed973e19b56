#pragma once
// The keep list: identifiers the person said to keep, which no finder offers again —
// not as a container, not as a cache, on any volume.
//
// An entry is an identifier exactly as it was found (its case and Unicode form kept),
// or a vendor's prefix ending in ".*" ("com.vendor.*"), which keeps every identifier
// that begins with "com.vendor." (but not "com.vendor" itself). Matching is
// case-sensitive; canonically equivalent spellings (one composed, one decomposed)
// are the same identifier, as the finders compare identifiers.
//
// KeepList is a plain value. The stored list lives in one file of the settings folder
// (UserDefaults::configFolder(), never on a scanned volume), one entry per line in the
// order they were added; every change replaces the file atomically. A change that
// could not be saved answers false with the reason, and the file stays as it was.
// Thread rules: a value; the file functions may be called from any thread (each reads
// or writes the file once; concurrent writers leave one whole version).
#include <optional>
#include <string>
#include <vector>

namespace fundora::keep {

class KeepList {
public:
    KeepList() = default;
    explicit KeepList(std::vector<std::string> entries);

    const std::vector<std::string>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

    // The entry that keeps this identifier (the exact one before a prefix); none when
    // nothing keeps it.
    std::optional<std::string> keptBy(const std::string& identifier) const;
    bool keeps(const std::string& identifier) const { return keptBy(identifier).has_value(); }

    // Why an entry cannot be kept: empty, a line break in it, or a prefix with nothing
    // before ".*". None when it can.
    static std::optional<std::string> invalidReason(const std::string& entry);
    static bool isPrefix(const std::string& entry);

    // Adds the entry unless it is already there (byte for byte); false when it is.
    bool add(const std::string& entry);
    // Removes the entry (byte for byte); false when it was not there.
    bool remove(const std::string& entry);

    // The stored list's file: "<settings folder>/keep-list".
    static std::string storedPath();
    // The stored list; empty when there is no file yet. A file that cannot be read
    // gives an empty list with the reason in `error` (the file is left as it is).
    static KeepList stored(std::string* error = nullptr);
    // Replaces the stored list. False, with the reason, when it could not be saved.
    bool store(std::string* error = nullptr) const;

private:
    std::vector<std::string> entries_;
};

}  // namespace fundora::keep
