#include "purgora/engine/SearchCounts.h"

#include <chrono>

namespace purgora {

SearchTally::SearchTally(Listener listener) : listener_(std::move(listener)) {}

void SearchTally::found(std::uint64_t items) {
    if (items == 0) return;
    found_.fetch_add(items);
    changed();
}

void SearchTally::measured(std::uint64_t items, std::uint64_t bytes) {
    if (items == 0 && bytes == 0) return;
    // Bytes first: a snapshot that sees an item measured also sees its bytes.
    bytes_.fetch_add(bytes);
    measured_.fetch_add(items);
    changed();
}

SearchCounts SearchTally::counts() const {
    // Measured before found: every item counted measured was counted found before it,
    // so the found read afterwards is at least as large.
    SearchCounts c;
    c.measured = measured_.load();
    c.bytes = bytes_.load();
    c.found = found_.load();
    return c;
}

void SearchTally::changed() {
    if (!listener_) return;
    const std::int64_t now =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    const auto quiet = static_cast<std::int64_t>(kQuietSeconds * 1e9);
    std::int64_t last = lastTold_.load(std::memory_order_relaxed);
    // One thread per quiet period wins the right to tell.
    while (last == INT64_MIN || now - last >= quiet) {
        if (lastTold_.compare_exchange_weak(last, now, std::memory_order_relaxed)) {
            listener_(counts());
            return;
        }
    }
}

}  // namespace purgora
