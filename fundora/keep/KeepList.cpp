#include "fundora/keep/KeepList.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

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
    if (entry == kPrefixMark || entry == "*") return std::string("a prefix needs a vendor before \".*\"");
    return std::nullopt;
}

std::optional<std::string> KeepList::keptBy(const std::string& identifier) const {
    if (identifier.empty()) return std::nullopt;
    const std::string wanted = platform::Unicode::canonical(identifier);
    for (const auto& entry : entries_)
        if (!isPrefix(entry) && platform::Unicode::canonical(entry) == wanted) return entry;
    for (const auto& entry : entries_) {
        if (!isPrefix(entry)) continue;
        // "com.vendor.*" keeps what begins with "com.vendor.", the dot included.
        const std::string stem = platform::Unicode::canonical(entry.substr(0, entry.size() - 1));
        if (wanted.size() > stem.size() && wanted.compare(0, stem.size(), stem) == 0) return entry;
    }
    return std::nullopt;
}

bool KeepList::add(const std::string& entry) {
    if (std::find(entries_.begin(), entries_.end(), entry) != entries_.end()) return false;
    entries_.push_back(entry);
    return true;
}

bool KeepList::remove(const std::string& entry) {
    auto it = std::find(entries_.begin(), entries_.end(), entry);
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

std::string KeepList::storedPath() { return platform::UserDefaults::configFolder() + "/keep-list"; }

KeepList KeepList::stored(std::string* error) {
    std::string bytes;
    if (!platform::readWholeFile(storedPath(), bytes)) {
        if (errno != ENOENT && error) *error = storedPath() + ": " + std::strerror(errno);
        return {};
    }
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string line = bytes.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();  // edited elsewhere, CRLF
        if (!line.empty()) entries.push_back(std::move(line));
        start = end + 1;
    }
    return KeepList(std::move(entries));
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
