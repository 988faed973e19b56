#pragma once
// How far a search has come: the folders (or files) found so far, how many of them are
// measured, and the bytes measured so far. A plain value, copied to whoever shows it.
//
// SearchTally is where a search's finders count, from any thread (the finder's, the
// sizing pool's): lock-free counters, each only growing. counts() reads a snapshot in
// which measured never exceeds found, so long as every item is counted found before it
// is counted measured. When the counts change, the tally tells its listener a snapshot — on the
// thread that changed them, at most once per kQuietSeconds (the first change at once),
// so that fifty thousand findings do not make fifty thousand events. A listener that
// needs the last figures asks counts() when the search ends.
#include <atomic>
#include <cstdint>
#include <functional>

namespace purgora {

struct SearchCounts {
    std::uint64_t found = 0;
    std::uint64_t measured = 0;
    std::uint64_t bytes = 0;
    bool operator==(const SearchCounts&) const = default;
};

class SearchTally {
public:
    static constexpr double kQuietSeconds = 0.05;
    // Set before the search starts; called on the counting threads.
    using Listener = std::function<void(const SearchCounts&)>;
    explicit SearchTally(Listener listener = {});

    void found(std::uint64_t items = 1);
    void measured(std::uint64_t items, std::uint64_t bytes);
    SearchCounts counts() const;

private:
    void changed();

    Listener listener_;
    std::atomic<std::uint64_t> found_{0};
    std::atomic<std::uint64_t> measured_{0};
    std::atomic<std::uint64_t> bytes_{0};
    std::atomic<std::int64_t> lastTold_{INT64_MIN};  // steady clock, nanoseconds
};

}  // namespace purgora
