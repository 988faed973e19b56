/*
 * Search routines for the Apple application categories. Each builds fixed folder locations from
 * Directory bases and hands their visible top-level entries to appendEntries. Maps and Music also
 * add one extra named item, but only when that folder exists. Stop checks between the steps let a
 * cancelled search end early. Mail attachments are collected from every Attachments folder found
 * below ~/Library/Mail, deduplicated by path, and appended in a single call.
 */
#include "purgora/finders/AppleAppFinders.h"

#include <set>

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "purgora/finders/FolderListing.h"

namespace purgora {
namespace {

using fundora::Directory;
using fundora::Path;

// Joins the components onto the base directory's URL in order: below(caches, {"com.apple.TV"})
// gives the com.apple.TV child of Caches.
Url below(Directory::Case base, const std::vector<std::string>& components) {
    return Path::append(components, Directory::url(base));
}

// The cache folder inside an application's container. The container's Data folder is
// the application's whole home (preferences, documents, caches): only this is a cache.
Url containerCaches(const Url& container) { return Path::append({"Data", "Library", "Caches"}, container); }

}  // namespace

AppleMapsFinder::AppleMapsFinder()
    : PredefinedFinder(applicationIcon("Maps"), "MAPS_CACHE", "APPLE_MAPS_FINDER_DESC", "com.apple.Maps", true) {}

// The Maps container's cache entries come first, then the Suggestions folder as one item titled by
// the SUGGESTIONS text. The stop check keeps a cancelled search from adding that extra item.
void AppleMapsFinder::search() {
    appendEntries(listing::topLevel(containerCaches(Directory::url(Directory::appleMapsCache)), stopToken()));
    const Url suggestions = below(Directory::caches, {"com.apple.Maps.Suggestions"});
    if (!stopRequested() && Path::exists(suggestions)) appendEntry(suggestions, text("SUGGESTIONS"));
}

AppleMusicFinder::AppleMusicFinder()
    : PredefinedFinder(applicationIcon("Music"), "MUSIC_CACHE", "APPLE_MUSIC_FINDER_DESC", "com.apple.Music") {}

// Music's cache entries first, then the Album Artwork folder below the user's home as one item,
// added only when it exists and no stop was asked.
void AppleMusicFinder::search() {
    appendEntries(listing::topLevel(Directory::url(Directory::appleMusicCache), stopToken()));
    const Url artwork = below(Directory::user, {"Music", "iTunes", "Album Artwork"});
    if (!stopRequested() && Path::exists(artwork)) appendEntry(artwork, text("ALBUM_COVER_CACHE"));
}

AppleTvFinder::AppleTvFinder()
    : PredefinedFinder(applicationIcon("TV"), "APPLE_TV_FINDER", "APPLE_TV_FINDER_DESC", "com.apple.TV") {}

void AppleTvFinder::search() { appendEntries(listing::topLevel(below(Directory::caches, {"com.apple.TV"}), stopToken())); }

FaceTimeFinder::FaceTimeFinder()
    : PredefinedFinder(applicationIcon("FaceTime"), "FACETIME_CACHE", "FACETIME_FINDER_DESC", "com.apple.FaceTime") {}

// Only the container's Data/Library/Caches is listed; when that folder is missing, topLevel finds
// it not listable and nothing is appended.
void FaceTimeFinder::search() {
    appendEntries(listing::topLevel(containerCaches(below(Directory::containers, {"com.apple.FaceTime"})), stopToken()));
}

MessagesFinder::MessagesFinder()
    : PredefinedFinder(applicationIcon("Messages"), "MESSAGES_CACHE", "MESSAGES_FINDER_DESC", "com.apple.MobileSMS") {}

void MessagesFinder::search() {
    appendEntries(listing::topLevel(containerCaches(below(Directory::containers, {"com.apple.MobileSMS"})), stopToken()));
}

SafariFinder::SafariFinder()
    : PredefinedFinder(applicationIcon("Safari"), "SAFARI", "SAFARI_FINDER_DESC", "com.apple.Safari") {}

void SafariFinder::search() { appendEntries(listing::topLevel(Directory::url(Directory::safariCache), stopToken())); }

MailAttachmentsFinder::MailAttachmentsFinder()
    : PredefinedFinder(applicationIcon("Mail"), "MAIL_ATTACHMENTS", "MAIL_ATTACHMENTS_FINDER_DESC", "com.apple.mail") {}

void MailAttachmentsFinder::search() {
    appendEntries(listing::topLevel(Directory::url(Directory::mailAttachments), stopToken()));
    // deepNamed keeps each folder named Attachments and does not enter it, so only the outermost
    // matches are returned here.
    const auto folders = listing::deepNamed(below(Directory::library, {"Mail"}), {"Attachments"}, stopToken());
    // An Attachments folder inside another one would list its files twice; each file
    // is one item.
    std::vector<Url> files;
    // seen holds the paths already taken. set::insert reports false in .second for a repeat, so
    // each path is kept once, in the order first met.
    std::set<std::string> seen;
    for (const auto& folder : folders) {
        // Stopping here returns without appending any collected attachment, while the Mail
        // Downloads entries above stay appended.
        if (stopRequested()) return;
        for (auto& file : listing::files(folder, "", stopToken()))
            if (seen.insert(file.path).second) files.push_back(std::move(file));
    }
    // All unique files are appended together, only after every Attachments folder was listed.
    appendEntries(files);
}

}  // namespace purgora
