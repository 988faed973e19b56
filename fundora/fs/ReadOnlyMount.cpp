/*
 * Tests the home folder's file system with statvfs and, when it is read-only, formats the
 * library's READ_ONLY_VOLUME message with the home's volume path.
 */
#include "fundora/fs/ReadOnlyMount.h"

#include <sys/statvfs.h>

#include "fundora/Directory.h"
#include "fundora/platform/ProcessContext.h"
#include "fundora/text/Strings.h"

namespace fundora::fs {

bool isOnReadOnlyMount(const std::string& hostPath) {
    struct statvfs st {};
    // statvfs follows links, so a link's target file system is tested; a failed call reads as
    // writable.
    return ::statvfs(hostPath.c_str(), &st) == 0 && (st.f_flag & ST_RDONLY) != 0;
}

std::optional<std::string> readOnlyReason() {
    const std::string home = Directory::url(Directory::user).path;
    if (!isOnReadOnlyMount(home)) return std::nullopt;
    return platform::format(platform::L(platform::StringTable::library, "READ_ONLY_VOLUME"),
                            {platform::current()->volumePath(home)});
}

}  // namespace fundora::fs
