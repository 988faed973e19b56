/*
 * Thin entry points over measureInPool: a folder's size is the single-item measurement of its
 * path, and measureItems passes its paths straight through. Empty settings leave thread counts to
 * the pool.
 */
#include "fundora/fs/FolderSize.h"

#include <sys/stat.h>

#include "fundora/fs/SizingPool.h"
#include "fundora/volume/VolumePath.h"

namespace fundora::fs {
namespace {

std::uint64_t sizeOfFolder(const std::string& hostPath, const PoolSettings& settings, std::stop_token stop) {
    struct stat st {};
    // lstat, so a link to a folder gives 0; missing paths and non-folders give 0 without starting
    // a pool.
    if (!platform::lstatInVolume(hostPath, st) || !S_ISDIR(st.st_mode)) return 0;
    return measureInPool({hostPath}, settings, std::move(stop)).front().size;
}

}  // namespace

std::uint64_t folderSize(const std::string& hostPath, unsigned threads) {
    // threads and maxThreads equal, so the pool never grows past the given count.
    return sizeOfFolder(hostPath, {threads, threads}, {});
}

std::uint64_t folderSize(const std::string& hostPath, std::stop_token stop) {
    return sizeOfFolder(hostPath, {}, std::move(stop));
}

std::vector<TreeStats> measureItems(const std::vector<std::string>& hostPaths, std::stop_token stop) {
    return measureInPool(hostPaths, {}, std::move(stop));
}

std::vector<TreeStats> measureItems(const std::vector<std::string>& hostPaths, const PoolSettings& settings,
                                    std::stop_token stop) {
    return measureInPool(hostPaths, settings, std::move(stop));
}

}  // namespace fundora::fs
