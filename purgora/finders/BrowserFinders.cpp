/*
 * Search routines for the browser categories, all rooted in the user's Caches folder through
 * inCaches. Brave contributes one folder, and only when it is a directory. Chrome contributes the
 * entries matching its name list at any depth. Firefox contributes each profile's cache folder
 * from a top-level listing.
 */
#include "purgora/finders/BrowserFinders.h"

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "purgora/finders/FolderListing.h"

namespace purgora {
namespace {

using fundora::Directory;
using fundora::Path;

Url inCaches(const std::vector<std::string>& components) {
    return Path::append(components, Directory::url(Directory::caches));
}

}  // namespace

BraveFinder::BraveFinder()
    : PredefinedFinder(applicationIcon("Brave"), "BRAVE_BROWSER", "BRAVE_FINDER_DESC", "com.brave.Browser") {}

void BraveFinder::search() {
    const Url folder = inCaches({"BraveBrowser"});
    // A missing path, or a file with that name, adds nothing.
    if (Path::isDirectory(folder.path)) appendEntry(folder);
}

ChromeFinder::ChromeFinder()
    : PredefinedFinder(applicationIcon("Google Chrome"), "CHROME_BROWSER", "CHROME_FINDER_DESC", "com.google.Chrome"),
      filesAndDirectories{"Cache", "Code Cache", "Storage"} {}

void ChromeFinder::search() {
    // A matched folder is not entered, so a "Cache" inside a matched "Storage" is never offered a
    // second time.
    appendEntries(listing::deepNamed(inCaches({"Google", "Chrome"}), filesAndDirectories, stopToken()));
}

FirefoxFinder::FirefoxFinder()
    : PredefinedFinder(applicationIcon("Firefox"), "FIREFOX", "FIREFOX_FINDER_DESC", "org.mozilla.firefox") {}

// A profile's cache folder holds nothing but cache: it is offered whole, once.
void FirefoxFinder::search() { appendEntries(listing::topLevel(inCaches({"Firefox", "Profiles"}), stopToken())); }

}  // namespace purgora
