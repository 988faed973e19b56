/*
 * Wraps one SizingStream per category. Each finding is counted found before its walk starts and
 * counted measured through the category's tally as each walk ends.
 */
#include "purgora/finders/RemnantSizing.h"

namespace purgora {
namespace {

fundora::fs::ItemsMeasured counting(const IDiskCleanerCategory& category) {
    // Without a tally, the stream gets an empty callback and nothing is reported measured.
    if (!category.tally()) return {};
    return [tally = category.tally()](std::size_t items, std::uint64_t bytes) { tally->measured(items, bytes); };
}

}  // namespace

RemnantSizing::RemnantSizing(const IDiskCleanerCategory& category)
    : category_(category), stream_({}, category.stopToken(), counting(category)) {}

void RemnantSizing::add(const fundora::Url& item) {
    category_.countFound();
    stream_.add(item.path);
}

std::vector<fundora::ItemStats> RemnantSizing::finish() {
    std::vector<fundora::ItemStats> stats;
    for (auto& m : stream_.finish()) stats.push_back({m.size, m.newestModification, m.identity});
    return stats;
}

}  // namespace purgora
