/*
 * Lists each file with a given suffix below one folder of the user's Library, one item per file
 * with no details; the subclasses only supply the application, folder and suffix.
 */
#include "purgora/privacy/ArchiveProtectors.h"

#include "fundora/Directory.h"
#include "fundora/Path.h"

namespace purgora {

ArchiveProtector::ArchiveProtector(const std::string& applicationName, const std::string& nameKey,
                                   std::string bundleIdentifier, std::vector<std::string> folder, std::string suffix)
    : PrivacyCategory(applicationName, nameKey, std::move(bundleIdentifier)),
      folder_(std::move(folder)),
      suffix_(std::move(suffix)) {}

void ArchiveProtector::search() {
    // The components are appended to the Library folder in order, e.g. {"Messages", "Archive"}
    // gives Library/Messages/Archive.
    const fundora::Url folder = fundora::Path::append(folder_, fundora::Directory::url(fundora::Directory::library));
    // A missing folder yields no items and no unreadable trace.
    if (!fundora::Path::exists(folder)) return;
    for (const fundora::Url& file : fundora::Path::files(folder, suffix_, stopToken())) {
        if (stopRequested()) return;
        result_->items.push_back(std::make_shared<CleanerItem>(file));
    }
}

MessagesProtector::MessagesProtector()
    : ArchiveProtector("Messages", "MESSAGES_CACHE", "com.apple.MobileSMS", {"Messages", "Archive"}, "ichat") {}

ThunderbirdProtector::ThunderbirdProtector()
    : ArchiveProtector("Thunderbird", "THUNDERBIRD", "org.mozilla.thunderbird", {"Thunderbird"}, "msf") {}

}  // namespace purgora
