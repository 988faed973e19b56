/*
 * Implements the run helpers both engines share: claiming a run, starting a worker without a
 * thread-creation failure escaping as an exception, filtering findings against the protected-items
 * wall, and deleting or trashing one entry. Each removal outcome becomes either nothing (the entry
 * is gone) or a reason string a caller can record.
 */
#include "purgora/engine/RunSupport.h"

#include <chrono>
#include <ctime>
#include <system_error>
#include <unordered_map>

#include "fundora/Path.h"
#include "fundora/platform/Diagnostics.h"

namespace purgora {

// The exchange sets running and returns its old value in one step, so of two racing callers only
// one proceeds; the join comes after the claim, once the previous run's finish block has cleared
// running.
bool beginRun(RunFlags& flags, std::thread& worker) {
    if (flags.running.exchange(true)) return false;
    if (worker.joinable()) worker.join();
    return true;
}

// A double keeps fractions of a second, so a throttle can compare intervals shorter than a second.
double secondsSince1970() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// std::thread's constructor throws std::system_error when no thread can be started; the throw
// happens before the assignment, so `worker` is not assigned on failure.
bool startWorker(std::thread& worker, std::function<void()> body, const std::string& engine) {
    try {
        worker = std::thread(std::move(body));
        return true;
    } catch (const std::system_error& error) {
        fundora::platform::diagnostic("Could not start the " + engine + "'s worker thread: " + error.what());
        return false;
    }
}

void withoutProtected(CleanerResult& result, const fundora::protection::ProtectedItems& protectedItems) {
    // Entries of one folder share the answer: the folder is walked up once.
    std::unordered_map<std::string, bool> foreignFolders;
    // The cache is keyed by the parent folder's path: 300 files of one folder cost one
    // insideAnotherHome call.
    auto foreign = [&](const fundora::Url& url) {
        const std::string folder = url.deletingLastPathComponent().path;
        auto it = foreignFolders.find(folder);
        if (it == foreignFolders.end()) it = foreignFolders.emplace(folder, protectedItems.insideAnotherHome(url)).first;
        return it->second;
    };
    auto refused = [&](const fundora::FileUrl& entry) {
        // The first match gives the logged reason: a protected item reports kProtectedReason even
        // inside another home, and the system-root check runs only when both earlier checks pass.
        const char* reason = protectedItems.covers(entry.identity)      ? fundora::protection::kProtectedReason
                             : foreign(entry.url)                       ? fundora::protection::kOtherHomeReason
                             : protectedItems.insideSystemRoot(entry.url) ? fundora::protection::kSystemRootReason
                                                                        : nullptr;
        if (!reason) return false;
        fundora::platform::diagnostic("Not offered, " + std::string(reason) + ": " + entry.url.path);
        return true;
    };
    // A refused url drops the whole item; otherwise refused suburls go, and the item goes only if
    // it had no url and lost every suburl it had.
    std::erase_if(result.items, [&](const std::shared_ptr<CleanerItem>& item) {
        if (item->url && refused(*item->url)) return true;
        const bool hadSuburls = !item->suburls.empty();
        std::erase_if(item->suburls, [&](const auto& sub) { return refused(*sub); });
        return !item->url && hadSuburls && item->suburls.empty();
    });
}

// Gone is checked before any failure; a changed entry gets the shared reason, else the first
// listed failure or a generic text.
std::optional<std::string> deleteEntry(const fundora::Url& url, const fundora::fs::ItemIdentity* scanned,
                                       const fundora::protection::ProtectedItems& wall) {
    fundora::fs::RemoveReport report =
        scanned ? fundora::Path::removeScanned(url, *scanned, wall) : fundora::Path::removeReporting(url, wall);
    if (report.gone) return std::nullopt;
    if (report.changedSinceScan) return std::string(fundora::fs::kChangedSinceScan);
    return report.failures.empty() ? std::string("could not be deleted") : report.failures.front();
}

std::optional<std::string> trashEntry(const fundora::Url& url, const fundora::fs::ItemIdentity* scanned,
                                      std::uint64_t size, const fundora::trash::TrashCan& trash,
                                      std::vector<fundora::trash::TrashedItem>& moved,
                                      const fundora::protection::ProtectedItems& wall) {
    // A protected folder is not moved either: the Trash is no place for a home, nor for
    // what stands inside another user's.
    if (const char* refused = wall.refusal(url)) {
        fundora::platform::diagnostic("Could not move " + url.path + " to the Trash: " + refused);
        return std::string("not moved to the Trash: ") + refused;
    }
    // Without a scanned identity the move is bound to whatever object stands at the path now.
    const fundora::fs::ItemIdentity identity = scanned ? *scanned : fundora::Path::identity(url);
    fundora::trash::MoveOutcome outcome =
        fundora::trash::moveToTrash(url.path, identity, size, trash, static_cast<std::int64_t>(std::time(nullptr)));
    if (!outcome.moved) {
        fundora::platform::diagnostic("Could not move " + url.path + " to the Trash: " + outcome.reason);
        if (outcome.changedSinceScan) return std::string(fundora::fs::kChangedSinceScan);
        return "not moved to the Trash: " + outcome.reason;
    }
    // Only a successful move is appended.
    moved.push_back(std::move(*outcome.moved));
    return std::nullopt;
}

}  // namespace purgora
