/*
 * Holds a list of identifiers to keep, either exact identifiers or vendor prefixes ending in ".*",
 * and answers which entry keeps a given identifier. entries_ holds the list in order. rebuild()
 * derives two indexes from it, exact_ and stems_, sorted by key then position; each Key points at
 * the entry's canonical text in keys_ and at the entry's position. Lookups binary-search these
 * indexes, so the earliest entry wins among equal keys. add() inserts into an index in place,
 * while remove() and the constructor rebuild. The file under the config folder holds one entry per
 * line.
 */
#include "fundora/keep/KeepList.h"

#include <algorithm>

#include "fundora/fs/BoundedFile.h"
#include "fundora/settings/AtomicFile.h"
#include "fundora/volume/Unicode.h"
#include "fundora/settings/UserDefaults.h"

namespace fundora::keep {
namespace {

constexpr std::string_view kPrefixMark = ".*";

}  // namespace

KeepList::KeepList(std::vector<std::string> entries) {
    // Invalid entries are dropped here without a message; parse() reports them instead.
    std::erase_if(entries, [](const std::string& entry) { return invalidReason(entry).has_value(); });
    entries_ = std::move(entries);
    // Builds exact_ and stems_ sorted by key then position, the order the repeat scan below relies
    // on.
    rebuild();
    // Repeats share a key, so they stand side by side in the index: each entry once,
    // the first of its repeats kept in place. A run of one key holds the equivalent
    // spellings of it; sorted by their bytes, repeats meet (a hostile file of many
    // spellings costs a sort, not a comparison of each with each).
    std::vector<bool> repeated(entries_.size(), false);
    bool any = false;
    std::vector<std::uint32_t> run;
    for (const auto* keys : {&exact_, &stems_})
        for (std::size_t start = 0, end = 0; start < keys->size(); start = end) {
            // Extends end over every index entry whose key equals the key at start.
            for (end = start + 1; end < keys->size() && key((*keys)[end]) == key((*keys)[start]);) ++end;
            if (end - start == 1) continue;
            run.clear();
            for (std::size_t k = start; k < end; ++k) run.push_back((*keys)[k].position);
            // Positions ascend within a run, so a stable sort keeps the first of equals first.
            std::stable_sort(run.begin(), run.end(),
                             [this](std::uint32_t a, std::uint32_t b) { return entries_[a] < entries_[b]; });
            for (std::size_t k = 1; k < run.size(); ++k)
                if (entries_[run[k]] == entries_[run[k - 1]]) repeated[run[k]] = any = true;
        }
    // With no repeats, the indexes built above stay valid.
    if (!any) return;
    std::size_t kept = 0;
    // Compacts entries_ in place, keeping order; the positions stored in the indexes are stale
    // until the rebuild that follows.
    for (std::size_t k = 0; k < entries_.size(); ++k) {
        if (repeated[k]) continue;
        if (kept != k) entries_[kept] = std::move(entries_[k]);
        ++kept;
    }
    entries_.resize(kept);
    rebuild();
}

bool KeepList::isPrefix(const std::string& entry) {
    // The entry must be longer than the mark, so ".*" alone is not a prefix, while "com.a.*" is.
    return entry.size() > kPrefixMark.size() && entry.compare(entry.size() - kPrefixMark.size(), kPrefixMark.size(),
                                                              kPrefixMark) == 0;
}

std::optional<std::string> KeepList::invalidReason(const std::string& entry) {
    if (entry.empty()) return std::string("an empty identifier");
    for (const char c : entry) {
        if (c == '\n' || c == '\r') return std::string("a line break in the identifier");
        if (c == '\0') return std::string("a NUL byte in the identifier");
    }
    // Both ".*" and "*" are refused; any longer entry ending in ".*" is a prefix.
    if (entry == kPrefixMark || entry == "*") return std::string("a prefix needs a vendor before \".*\"");
    return std::nullopt;
}

KeepList::Key KeepList::keyFor(std::size_t position) {
    const std::string& entry = entries_[position];
    const std::string_view text =
        isPrefix(entry) ? std::string_view(entry).substr(0, entry.size() - 1) : std::string_view(entry);
    // The fields are the offset into keys_, the length and the position; the length is filled in
    // once the text is appended.
    Key k{static_cast<std::uint32_t>(keys_.size()), 0, static_cast<std::uint32_t>(position)};
    // ASCII is its own canonical form: most identifiers are copied as they stand.
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        keys_.append(text);
    else
        keys_ += platform::Unicode::canonical(text);
    k.length = static_cast<std::uint32_t>(keys_.size() - k.offset);
    return k;
}

void KeepList::rebuild() {
    keys_.clear();
    exact_.clear();
    stems_.clear();
    // keys_ is cleared and refilled here, so every Key's offset is valid only for this build.
    for (std::size_t k = 0; k < entries_.size(); ++k) (isPrefix(entries_[k]) ? stems_ : exact_).push_back(keyFor(k));
    const auto byKey = [this](const Key& a, const Key& b) {
        const int order = key(a).compare(key(b));
        return order != 0 ? order < 0 : a.position < b.position;
    };
    std::sort(exact_.begin(), exact_.end(), byKey);
    std::sort(stems_.begin(), stems_.end(), byKey);
}

std::vector<KeepList::Key>::const_iterator KeepList::placeOf(const std::vector<Key>& keys, std::string_view wanted,
                                                             std::size_t position) const {
    // Orders by key, then position: with position 0 it finds the first entry of a key, and with a
    // new entry's position it finds the place that keeps equal keys in position order.
    return std::lower_bound(keys.begin(), keys.end(), wanted, [&](const Key& k, std::string_view w) {
        const int order = key(k).compare(w);
        return order != 0 ? order < 0 : k.position < position;
    });
}

std::optional<std::size_t> KeepList::firstWith(const std::vector<Key>& keys, std::string_view wanted) const {
    auto it = placeOf(keys, wanted, 0);
    // lower_bound may land on a greater key; only an equal key counts.
    if (it == keys.end() || key(*it) != wanted) return std::nullopt;
    return it->position;
}

bool KeepList::contains(const std::string& entry) const {
    if (invalidReason(entry)) return false;
    // A byte-for-byte equal entry has the same key.
    const std::vector<Key>& keys = isPrefix(entry) ? stems_ : exact_;
    const std::string wanted = platform::Unicode::canonical(
        isPrefix(entry) ? std::string_view(entry).substr(0, entry.size() - 1) : std::string_view(entry));
    // Walks the whole run of equal keys because equivalent spellings share one; only a byte-equal
    // entry counts as contained.
    for (auto it = placeOf(keys, wanted, 0); it != keys.end() && key(*it) == wanted; ++it)
        if (entries_[it->position] == entry) return true;
    return false;
}

std::optional<std::string> KeepList::keptBy(const std::string& identifier) const {
    if (identifier.empty() || entries_.empty()) return std::nullopt;
    // The identifier is canonicalised the same way as the keys, so differently composed spellings
    // match.
    const std::string wanted = platform::Unicode::canonical(identifier);
    if (auto exact = firstWith(exact_, wanted)) return entries_[*exact];
    if (stems_.empty()) return std::nullopt;
    // "com.vendor.*" keeps what begins with "com.vendor.", the dot included, and has
    // more after it: every stem ends at a dot of the identifier.
    std::optional<std::size_t> first;
    // Tries each stem ending at a dot with something after it. For "com.vendor.app" it looks up
    // "com." and "com.vendor.", but not the whole identifier; of all matches, the lowest position
    // wins.
    for (std::size_t dot = wanted.find('.'); dot != std::string::npos && dot + 1 < wanted.size();
         dot = wanted.find('.', dot + 1)) {
        const auto position = firstWith(stems_, std::string_view(wanted).substr(0, dot + 1));
        if (position && (!first || *position < *first)) first = position;
    }
    if (first) return entries_[*first];
    return std::nullopt;
}

bool KeepList::add(const std::string& entry) {
    if (contains(entry)) return false;
    const std::size_t position = entries_.size();
    entries_.push_back(entry);
    const Key k = keyFor(position);
    std::vector<Key>& keys = isPrefix(entry) ? stems_ : exact_;
    // The new position is the largest, so the new key lands after every equal key already present.
    keys.insert(placeOf(keys, key(k), position), k);
    return true;
}

bool KeepList::remove(const std::string& entry) {
    if (!contains(entry)) return false;
    // contains() matched byte for byte, so find() locates the entry; erasing it shifts later
    // positions, hence the full rebuild.
    entries_.erase(std::find(entries_.begin(), entries_.end(), entry));
    rebuild();
    return true;
}

std::optional<KeepList> KeepList::parse(std::string_view bytes, std::string* error) {
    std::vector<std::string> entries;
    std::size_t start = 0, line = 0;
    while (start < bytes.size()) {
        ++line;
        // A last line without a newline ends at the end of the input; a trailing newline adds no
        // extra line.
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string entry(bytes.substr(start, end - start));
        start = end + 1;
        if (!entry.empty() && entry.back() == '\r') entry.pop_back();  // edited elsewhere, CRLF
        // Blank lines are skipped but still counted, so the line numbers in errors match the file.
        if (entry.empty()) continue;
        if (auto why = invalidReason(entry)) {
            if (error) *error = "line " + std::to_string(line) + " is not an entry (" + *why + ")";
            return std::nullopt;
        }
        entries.push_back(std::move(entry));
    }
    // The constructor then drops byte-equal repeats, so a parsed list may hold fewer entries than
    // the file has lines.
    return KeepList(std::move(entries));
}

std::string KeepList::storedPath() { return platform::UserDefaults::configFolder() + "/keep-list"; }

KeepList KeepList::stored(std::string* error) {
    const std::string path = storedPath();
    const fs::BoundedFile file = fs::readBoundedFile(path);
    // A missing file gives an empty list with no error; a read failure or a bad parse also gives
    // an empty list, with the reason written to error.
    if (file.outcome == fs::BoundedFile::Outcome::missing) return {};
    if (!file.ok()) {
        if (error) *error = path + " " + file.error;
        return {};
    }
    std::string why;
    std::optional<KeepList> list = parse(file.bytes, &why);
    if (!list) {
        if (error) *error = path + " is not a keep list: " + why;
        return {};
    }
    return std::move(*list);
}

bool KeepList::store(std::string* error) const {
    std::string bytes;
    // Every entry ends with a newline, which is the form parse() reads back.
    for (const auto& entry : entries_) bytes += entry + "\n";
    std::string why;
    if (platform::writeFileAtomically(storedPath(), bytes, &why)) return true;
    if (error) *error = "could not save " + storedPath() + ": " + why;
    return false;
}

}  // namespace fundora::keep
