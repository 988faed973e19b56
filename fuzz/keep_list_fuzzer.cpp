// libFuzzer target: a keep-list file of any content is read without a crash, every
// entry it yields keeps itself, the list written back reads the same, and the indexed
// matching answers as a plain search of the list in order does.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "fundora/keep/KeepList.h"
#include "fundora/volume/Unicode.h"

namespace {

using fundora::keep::KeepList;
using fundora::platform::Unicode::canonical;

// The list's rule, spelled out as a search in list order.
std::optional<std::string> plainKeptBy(const KeepList& list, const std::string& identifier) {
    if (identifier.empty()) return std::nullopt;
    const std::string wanted = canonical(identifier);
    for (const auto& entry : list.entries())
        if (!KeepList::isPrefix(entry) && canonical(entry) == wanted) return entry;
    for (const auto& entry : list.entries()) {
        if (!KeepList::isPrefix(entry)) continue;
        const std::string stem = canonical(std::string_view(entry).substr(0, entry.size() - 1));
        if (wanted.size() > stem.size() && wanted.compare(0, stem.size(), stem) == 0) return entry;
    }
    return std::nullopt;
}

void check(const KeepList& list, const std::string& identifier) {
    if (list.keptBy(identifier) != plainKeptBy(list, identifier)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::optional<KeepList> list = KeepList::parse(bytes);
    if (!list) return 0;
    std::string written;
    for (const auto& entry : list->entries()) {
        if (KeepList::invalidReason(entry) || !list->keeps(entry)) std::abort();
        written += entry + "\n";
        check(*list, entry);
        check(*list, entry + ".x");
        if (const auto dot = entry.rfind('.'); dot != std::string::npos) check(*list, entry.substr(0, dot + 1) + "y");
    }
    const std::optional<KeepList> again = KeepList::parse(written);
    if (!again || again->entries() != list->entries()) std::abort();
    check(*list, std::string(bytes.substr(0, 64)));
    return 0;
}
