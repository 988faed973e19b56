#include "fundora/keep/KeepList.h"

#include <algorithm>

#include "fundora/fs/BoundedFile.h"
#include "fundora/platform/AtomicFile.h"
#include "fundora/platform/Unicode.h"
#include "fundora/platform/UserDefaults.h"

namespace fundora::keep {
namespace {

constexpr std::string_view kPrefixMark = ".*";

}  // namespace

KeepList::KeepList(std::vector<std::string> entries) {
    for (auto& entry : entries)
        if (!invalidReason(entry)) add(entry);
}

bool KeepList::isPrefix(const std::string& entry) {
    return entry.size() > kPrefixMark.size() && entry.compare(entry.size() - kPrefixMark.size(), kPrefixMark.size(),
                                                              kPrefixMark) == 0;
}

std::optional<std::string> KeepList::invalidReason(const std::string& entry) {
    if (entry.empty()) return std::string("an empty identifier");
    if (entry.find_first_of("\n\r") != std::string::npos) return std::string("a line break in the identifier");
    if (entry.find('\0') != std::string::npos) return std::string("a NUL byte in the identifier");
    if (entry == kPrefixMark || entry == "*") return std::string("a prefix needs a vendor before \".*\"");
    return std::nullopt;
}

void KeepList::index(std::size_t position) {
    const std::string& entry = entries_[position];
    if (isPrefix(entry))
        stems_.emplace(platform::Unicode::canonical(std::string_view(entry).substr(0, entry.size() - 1)), position);
    else
        exact_.emplace(platform::Unicode::canonical(entry), position);
}

void KeepList::reindex() {
    exact_.clear();
    stems_.clear();
    for (std::size_t k = 0; k < entries_.size(); ++k) index(k);
}

std::optional<std::string> KeepList::keptBy(const std::string& identifier) const {
    if (identifier.empty() || entries_.empty()) return std::nullopt;
    const std::string wanted = platform::Unicode::canonical(identifier);
    if (auto it = exact_.find(wanted); it != exact_.end()) return entries_[it->second];
    if (stems_.empty()) return std::nullopt;
    // "com.vendor.*" keeps what begins with "com.vendor.", the dot included, and has
    // more after it: every stem ends at a dot of the identifier.
    std::optional<std::size_t> first;
    for (std::size_t dot = wanted.find('.'); dot != std::string::npos && dot + 1 < wanted.size();
         dot = wanted.find('.', dot + 1)) {
        auto it = stems_.find(std::string(wanted, 0, dot + 1));
        if (it != stems_.end() && (!first || it->second < *first)) first = it->second;
    }
    if (first) return entries_[*first];
    return std::nullopt;
}

bool KeepList::add(const std::string& entry) {
    if (!present_.insert(entry).second) return false;
    entries_.push_back(entry);
    index(entries_.size() - 1);
    return true;
}

bool KeepList::remove(const std::string& entry) {
    if (present_.erase(entry) == 0) return false;
    entries_.erase(std::find(entries_.begin(), entries_.end(), entry));
    reindex();
    return true;
}

std::optional<KeepList> KeepList::parse(std::string_view bytes, std::string* error) {
    KeepList list;
    std::size_t start = 0, line = 0;
    while (start < bytes.size()) {
        ++line;
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos) end = bytes.size();
        std::string entry(bytes.substr(start, end - start));
        start = end + 1;
        if (!entry.empty() && entry.back() == '\r') entry.pop_back();  // edited elsewhere, CRLF
        if (entry.empty()) continue;
        if (auto why = invalidReason(entry)) {
            if (error) *error = "line " + std::to_string(line) + " is not an entry (" + *why + ")";
            return std::nullopt;
        }
        list.add(entry);
    }
    return list;
}

std::string KeepList::storedPath() { return platform::UserDefaults::configFolder() + "/keep-list"; }

KeepList KeepList::stored(std::string* error) {
    const std::string path = storedPath();
    const fs::BoundedFile file = fs::readBoundedFile(path);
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
    for (const auto& entry : entries_) bytes += entry + "\n";
    std::string why;
    if (platform::writeFileAtomically(storedPath(), bytes, &why)) return true;
    if (error) *error = "could not save " + storedPath() + ": " + why;
    return false;
}

}  // namespace fundora::keep
