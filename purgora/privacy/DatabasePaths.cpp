/*
 * Computes Safari's folder path, history path and history URL under the Library directory of the
 * current process context, and caches them until a different context object is current. The one
 * cache is shared by all three public accessors: each call takes the mutex, recomputes if needed
 * and returns copies.
 */
#include "purgora/privacy/DatabasePaths.h"

#include <memory>
#include <mutex>

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "fundora/platform/ProcessContext.h"

namespace purgora {
namespace {

struct SafariPaths {
    std::string folderPath;
    std::string historyPath;
    fundora::Url historyUrl;
};

// The paths of the context in force, computed the first time that context is seen.
SafariPaths safariPaths() {
    // Function-local statics: one lock and one cache for the whole process, shared by every
    // thread.
    static std::mutex mutex;
    static std::shared_ptr<const fundora::platform::ProcessContext> computedFor;
    static SafariPaths paths;
    auto context = fundora::platform::current();
    std::lock_guard lock(mutex);
    // Compares context objects by pointer, so a newly installed context recomputes even when it
    // names the same volume.
    if (context != computedFor) {
        const fundora::Url library = fundora::Directory::url(fundora::Directory::library);
        paths.folderPath = library.path + "/Safari";
        paths.historyPath = paths.folderPath + "/History.db";
        paths.historyUrl = fundora::Path::append({"Safari", "History.db"}, library);
        computedFor = std::move(context);
    }
    // A copy made under the lock, so callers keep consistent values while another thread
    // recomputes for a new context.
    return paths;
}

}  // namespace

std::string DatabasePaths::Safari::folderPath() { return safariPaths().folderPath; }
std::string DatabasePaths::Safari::historyPath() { return safariPaths().historyPath; }
fundora::Url DatabasePaths::Safari::historyUrl() { return safariPaths().historyUrl; }

}  // namespace purgora
