/*
 * Offers WhatsApp's cache and browser-storage entries, found by name below its container's
 * Application Support folder. The constructor fixes the names. search builds the base path and
 * hands every match from listing::deepNamed straight to appendEntries.
 */
#include "purgora/finders/WhatsAppFinder.h"

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "purgora/finders/FolderListing.h"

namespace purgora {

WhatsAppFinder::WhatsAppFinder()
    : PredefinedFinder(applicationIcon("WhatsApp"), "WHATSAPP_CACHE", "WHATSAPP_FINDER_DESC", "desktop.WhatsApp"),
      filesAndDirectories{"Cache",
                          "Code Cache",
                          "Cookies",
                          "Cookies-journal",
                          "Crashpad",
                          "Dictionaries",
                          "File System",
                          "GPUCache",
                          "Network Persistent State",
                          "Preferences",
                          "QuotaManager",
                          "QuotaManager-journal",
                          "Service Worker",
                          "Session Storage",
                          "TransportSecurity",
                          "voip_crash_log.txt"} {}

void WhatsAppFinder::search() {
    using fundora::Directory;
    // The components are appended in order below the containers folder, giving
    // desktop.WhatsApp/Data/Library/Application Support.
    const Url base = fundora::Path::append({"desktop.WhatsApp", "Data", "Library", "Application Support"},
                                           Directory::url(Directory::containers));
    appendEntries(listing::deepNamed(base, filesAndDirectories, stopToken()));
}

}  // namespace purgora
