#pragma once
// What the cleaner engine and the privacy engine share about a run: its flags, claiming
// the engine, starting its worker thread, telling the delegate, the progress clock,
// deleting one entry and recording why it failed.
//
// Thread rules: RunFlags is shared between an engine and the blocks its run posts;
// postToDelegate and postFinish reach the delegate on the main thread only; the other
// operations run on the caller's thread and touch only what they are given.
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fundora/Url.h"
#include "fundora/fs/ItemIdentity.h"
#include "fundora/platform/MainQueue.h"
#include "fundora/protection/ProtectedItems.h"
#include "fundora/trash/TrashCan.h"
#include "purgora/engine/CleanerResult.h"

namespace purgora {

// Something a cleaning run could not delete, and why.
struct CleaningFailure {
    fundora::Url url;
    std::string reason;
};

// Shared with the blocks a run posts, which may run after the engine is gone; the
// run's last block clears them on the main thread.
struct RunFlags {
    std::atomic<bool> busy{false};
    std::atomic<bool> running{false};
};

// Starts `body` on `worker`; false, with a diagnostic naming `engine`, when the system
// refuses a thread (process or thread limit).
bool startWorker(std::thread& worker, std::function<void()> body, const std::string& engine);

// Claims the engine for a run: false when one is active. Otherwise the previous run has
// delivered its last event, so its worker has nothing left to do and is joined here.
bool beginRun(RunFlags& flags, std::thread& worker);

// Posts `fn` to the main thread; it reaches the delegate if that still exists then.
template <typename Delegate, typename Fn>
void postToDelegate(std::weak_ptr<Delegate> delegate, Fn fn) {
    fundora::platform::postToMain([weak = std::move(delegate), fn = std::move(fn)] {
        if (auto d = weak.lock()) fn(*d);
    });
}

// Posts the run's last event: delivered, it ends the run (so the delegate may start the
// next one from it), then reaches the delegate.
template <typename Delegate, typename Fn>
void postFinish(std::shared_ptr<RunFlags> flags, std::weak_ptr<Delegate> delegate, Fn fn) {
    fundora::platform::postToMain([flags = std::move(flags), weak = std::move(delegate), fn = std::move(fn)] {
        flags->busy = false;
        flags->running = false;
        if (auto d = weak.lock()) fn(*d);
    });
}

// The wall clock in seconds since 1970: the engines' progress throttle by default.
double secondsSince1970();

// Deletes the entry — with `scanned`, only while it is still the object the scan
// listed — and returns why something is left, or nothing when the entry is gone.
// `wall` is the protected-items wall the run took once when it started.
std::optional<std::string> deleteEntry(const fundora::Url& url, const fundora::fs::ItemIdentity* scanned,
                                       const fundora::protection::ProtectedItems& wall);

// Takes out of a category's findings every entry that is, or holds, a protected folder,
// or stands inside another user's home (see fundora/protection/ProtectedItems.h),
// whatever the category meant by it, and
// names each on the diagnostic stream: an item whose url is one leaves whole; a group
// loses such suburls and leaves when none remain.
void withoutProtected(CleanerResult& result, const fundora::protection::ProtectedItems& protectedItems);

// Moves the entry to the Trash — with `scanned`, only while it is still the object the
// scan listed; without, only the object there now — and returns why it is still in
// place, or nothing when it was moved (then appended to `moved`). Never deletes.
// A protected folder, or what stands inside another user's home (by the run's
// `wall`), is not moved.
std::optional<std::string> trashEntry(const fundora::Url& url, const fundora::fs::ItemIdentity* scanned,
                                      std::uint64_t size, const fundora::trash::TrashCan& trash,
                                      std::vector<fundora::trash::TrashedItem>& moved,
                                      const fundora::protection::ProtectedItems& wall);

// The reason given for every entry of a cleaning run whose worker could not start.
inline constexpr const char* kCleaningNotStarted = "not deleted: the cleaning could not start";
// The reason given for a selected entry a stopped cleaning run did not reach.
inline constexpr const char* kCleaningStopped = "not deleted: the cleaning was stopped before it";

// Records every selected entry of the categories as not deleted, for `reason` (by
// default: the run could not start); items in `reached` (those a run already worked on)
// are left out.
template <typename Categories>
void recordUnstarted(const Categories& categories, std::vector<CleaningFailure>& failures,
                     const std::string& reason = kCleaningNotStarted,
                     const std::set<const CleanerItem*>& reached = {}) {
    for (const auto& category : categories)
        for (const auto& item : category->result()->items) {
            if (!item->selected || reached.count(item.get()) > 0) continue;
            if (item->url) failures.push_back({item->url->url, reason});
            for (const auto& sub : item->suburls) failures.push_back({sub->url, reason});
        }
}

}  // namespace purgora
