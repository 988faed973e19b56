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
// Each entry is put in canonical form once, when it joins the list, into one sorted
// index: a match costs a binary search per dot of the identifier, whatever the length
// of the list; loading n entries costs O(n log n) with a few allocations beyond the
// entries themselves; contains() is a binary search, add() O(n) (a sorted insertion),
// remove() O(n log n).
//
// KeepList is a plain value. The stored list lives in one file of the settings folder
// (UserDefaults::configFolder(), never on a scanned volume), one entry per line in the
// order they were added; every change replaces the file atomically. A change that
// could not be saved answers false with the reason, and the file stays as it was.
// Thread rules: a value; the file functions may be called from any thread (each reads
// or writes the file once; concurrent writers leave one whole version).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fundora::keep {

class KeepList {
public:
    KeepList() = default;
    // The valid entries of `entries`, each once, in their order.
    explicit KeepList(std::vector<std::string> entries);

    const std::vector<std::string>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }
    // Whether the entry is on the list, byte for byte.
    bool contains(const std::string& entry) const;

    // The entry that keeps this identifier (the first exact one, else the first prefix
    // in list order); none when nothing keeps it.
    std::optional<std::string> keptBy(const std::string& identifier) const;
    bool keeps(const std::string& identifier) const { return keptBy(identifier).has_value(); }

    // Why an entry cannot be kept: empty, a line break or a NUL in it, or a prefix with
    // nothing before ".*". None when it can.
    static std::optional<std::string> invalidReason(const std::string& entry);
    static bool isPrefix(const std::string& entry);

    // Adds the entry unless it is already there (byte for byte); false when it is.
    bool add(const std::string& entry);
    // Removes the entry (byte for byte); false when it was not there.
    bool remove(const std::string& entry);

    // The list a stored file's bytes hold: one entry a line; blank lines and a "\r"
    // before a line's end (a file edited elsewhere) are passed over, and a repeated
    // entry counts once. None, with the reason in `error`, when a line is not an entry
    // (a NUL byte, a lone ".*"): such a file was not written by this list, and a list
    // read in part could keep less than the person asked for.
    static std::optional<KeepList> parse(std::string_view bytes, std::string* error = nullptr);

    // The stored list's file: "<settings folder>/keep-list".
    static std::string storedPath();
    // The stored list; empty when there is no file yet. A file that cannot be read — not
    // a regular file (a FIFO, a folder, a link), larger than 16 MiB, not readable, or
    // not a keep list (see parse) — gives an empty list with the reason in `error`
    // (the file is left as it is). A caller deciding what may be deleted must then
    // treat everything as possibly kept.
    static KeepList stored(std::string* error = nullptr);
    // Replaces the stored list. False, with the reason, when it could not be saved.
    bool store(std::string* error = nullptr) const;

private:
    // An index key: the bytes keys_[offset, offset + length) and the entry's position.
    struct Key {
        std::uint32_t offset = 0, length = 0, position = 0;
    };
    std::string_view key(const Key& k) const { return std::string_view(keys_).substr(k.offset, k.length); }
    // The position of the first entry in list order whose key is `wanted`, if any.
    std::optional<std::size_t> firstWith(const std::vector<Key>& keys, std::string_view wanted) const;
    // The place in `keys` where a key (wanted, position) belongs.
    std::vector<Key>::const_iterator placeOf(const std::vector<Key>& keys, std::string_view wanted,
                                             std::size_t position) const;
    // Appends the canonical key of entries_[position] and returns it.
    Key keyFor(std::size_t position);
    // The key index from entries_.
    void rebuild();

    std::vector<std::string> entries_;
    std::string keys_;                   // the canonical forms, one after another
    std::vector<Key> exact_, stems_;     // by key, then position; stems are "com.vendor."
};

}  // namespace fundora::keep
