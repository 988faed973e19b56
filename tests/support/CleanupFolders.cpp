/*
 * Builds the cleanup fixtures on a MacVolume. homeRelativePath maps each CleanupFolder to its path
 * under the home, and put writes a file there. derivedDataProject and appWithVersions build two
 * fixtures with a fixed layout, and writeCleanupVolume combines all of them into one volume. Each
 * file is the character 'x' repeated, so its size equals the bytes argument and expected totals
 * can be summed from the calls.
 */
#include "support/CleanupFolders.h"

namespace testsupport {

std::string homeRelativePath(CleanupFolder folder) {
    switch (folder) {
        case CleanupFolder::mapsContainer: return "Library/Containers/com.apple.Maps";
        case CleanupFolder::mapsSuggestions: return "Library/Caches/com.apple.Maps.Suggestions";
        case CleanupFolder::musicCache: return "Library/Caches/com.apple.Music";
        case CleanupFolder::albumArtwork: return "Music/iTunes/Album Artwork";
        case CleanupFolder::tvCache: return "Library/Caches/com.apple.TV";
        case CleanupFolder::faceTimeContainer: return "Library/Containers/com.apple.FaceTime";
        case CleanupFolder::messagesContainer: return "Library/Containers/com.apple.MobileSMS";
        case CleanupFolder::messengerContainer: return "Library/Containers/com.facebook.archon";
        case CleanupFolder::safariCache: return "Library/Caches/com.apple.Safari";
        case CleanupFolder::spotifyCache: return "Library/Caches/com.spotify.client";
        case CleanupFolder::spotifyInstaller: return "Library/Caches/com.spotify.installer";
        case CleanupFolder::braveCache: return "Library/Caches/BraveBrowser";
        case CleanupFolder::chromeCache: return "Library/Caches/Google/Chrome";
        case CleanupFolder::firefoxProfiles: return "Library/Caches/Firefox/Profiles";
        case CleanupFolder::thunderbirdCache: return "Library/Caches/Thunderbird";
        case CleanupFolder::whatsAppSupport:
            return "Library/Containers/desktop.WhatsApp/Data/Library/Application Support";
        case CleanupFolder::mailDownloads: return "Library/Containers/com.apple.mail/Data/Library/Mail Downloads";
        case CleanupFolder::mail: return "Library/Mail";
        case CleanupFolder::derivedData: return "Library/Developer/Xcode/DerivedData";
        case CleanupFolder::deviceSupport: return "Library/Developer/Xcode/iOS DeviceSupport";
        case CleanupFolder::archives: return "Library/Developer/Xcode/Archives";
        case CleanupFolder::savedStates: return "Library/Saved Application State";
        case CleanupFolder::crashReporter: return "Library/Application Support/CrashReporter";
        case CleanupFolder::vivaldiCrashes: return "Library/Application Support/Vivaldi/CrashPad";
        case CleanupFolder::chromeCrashes: return "Library/Application Support/Google/Chrome/CrashPad";
        case CleanupFolder::firefoxCrashes: return "Library/Application Support/Firefox/Crash Reports";
        case CleanupFolder::thunderbirdCrashes: return "Library/Thunderbird/Crash Reports";
        case CleanupFolder::trash: return ".Trash";
        case CleanupFolder::caches: return "Library/Caches";
    }
    // Reached only by a value outside the enumerators, which then yields an empty folder path.
    return "";
}

std::string put(const MacVolume& volume, CleanupFolder folder, const std::string& relative, std::size_t bytes) {
    // The path is home + "/" + folder + "/" + relative: trash with "old.txt" and 27 gives
    // <home>/.Trash/old.txt holding 27 bytes.
    return volume.file(volume.home() + "/" + homeRelativePath(folder) + "/" + relative, std::string(bytes, 'x'));
}

std::string derivedDataProject(const MacVolume& volume, const std::string& project, bool builtApp, std::size_t bytes) {
    const std::string build = project + "/Build/";
    if (builtApp) {
        // The bundle is named after the project up to its first '-': "App-abc" gives
        // Build/Products/Debug/App.app/Contents/MacOS/App. Without a '-', find returns npos and
        // substr keeps the whole name.
        const std::string name = project.substr(0, project.find('-'));
        return put(volume, CleanupFolder::derivedData,
                   build + "Products/Debug/" + name + ".app/Contents/MacOS/" + name, bytes);
    }
    // Without builtApp the project holds only an intermediates file and no application bundle.
    return put(volume, CleanupFolder::derivedData, build + "Intermediates.noindex/objects", bytes);
}

std::string appWithVersions(const MacVolume& volume, const std::string& bundlePath, const std::string& identifier,
                            const std::string& version, const std::vector<std::string>& keptVersions,
                            std::size_t bytes) {
    // bundlePath is a volume path such as "/Applications/Editor.app" and is not below the home,
    // unlike the paths put writes.
    const std::string host = volume.app({bundlePath, identifier, version});
    for (const auto& kept : keptVersions)
        volume.file(bundlePath + "/Contents/Versions/" + kept + "/payload", std::string(bytes, 'x'));
    return host;
}

// Sizes are small and mostly distinct, so a wrong total usually shows which file was counted or
// missed.
void writeCleanupVolume(const MacVolume& v) {
    using F = CleanupFolder;
    // An installed application that owns a saved state, a cache folder and old versions.
    appWithVersions(v, "/Applications/Editor.app", "com.example.Editor", "2.0", {"1.0", "2.0"}, 25);

    // Containers: only Data/Library/Caches is a cache; the rest is the application's own.
    put(v, F::mapsContainer, "Data/Library/Caches/tiles", 100);
    // This preferences file and the hidden metadata file below lie outside Data/Library/Caches.
    put(v, F::mapsContainer, "Data/Library/Preferences/com.apple.Maps.plist", 5);
    put(v, F::mapsContainer, ".com.apple.containermanagerd.metadata.plist", 1);
    put(v, F::mapsSuggestions, "suggestions.db", 20);

    put(v, F::musicCache, "fsCachedData/a", 30);
    put(v, F::musicCache, "Cache.db", 40);
    put(v, F::albumArtwork, "Cache/x.itc", 50);

    put(v, F::tvCache, "Cache.db", 60);

    // One saved state carries the installed Editor's identifier; the other carries an identifier
    // that no installed application has.
    put(v, F::savedStates, "com.example.Editor.savedState/windows.plist", 70);
    put(v, F::savedStates, "org.gone.Tool.savedState/data.data", 80);

    put(v, F::braveCache, "Default/Cache/x", 90);

    put(v, F::chromeCache, "Default/Cache/Cache_Data/f", 11);
    put(v, F::chromeCache, "Default/Code Cache/js/g", 12);
    put(v, F::chromeCache, "Default/History", 13);
    put(v, F::chromeCache, "Default/Storage/ext/h", 14);

    put(v, F::firefoxCrashes, "pending/report.dmp", 15);
    put(v, F::crashReporter, "Tool_2024-01-01.plist", 16);

    put(v, F::faceTimeContainer, "Data/Library/Caches/f", 17);
    // A small file outside the container's Caches folder; the Messages and Messenger containers
    // below follow the same pattern.
    put(v, F::faceTimeContainer, "Data/Library/Preferences/p.plist", 3);

    put(v, F::firefoxProfiles, "abc.default/cache2/entries/e1", 18);

    put(v, F::mailDownloads, "ABC-123/report.pdf", 19);
    put(v, F::mail, "V10/ACCOUNT/INBOX.mbox/Attachments/1/2/photo.jpg", 21);
    put(v, F::mail, "V10/ACCOUNT/INBOX.mbox/Attachments/1/2/doc.txt", 22);

    put(v, F::messagesContainer, "Data/Library/Caches/m", 23);
    put(v, F::messagesContainer, "Data/Library/Messages/chat.db", 4);
    put(v, F::messengerContainer, "Data/Library/Caches/m", 24);
    put(v, F::messengerContainer, "Data/Documents/d", 4);

    put(v, F::trash, "old.txt", 27);
    // A hidden entry inside the real Trash.
    put(v, F::trash, ".DS_Store", 6);
    // Written with v.file because Library/.Trash is not a CleanupFolder; it sits beside the real
    // Trash, which is directly in the home.
    v.file(v.home() + "/Library/.Trash/not-the-trash.txt", std::string(99, 'x'));

    put(v, F::safariCache, "Cache.db", 28);

    put(v, F::spotifyCache, "Data/d", 29);
    put(v, F::spotifyCache, "Browser/b", 31);
    // Of this folder's three entries, only Storage/s lies outside Browser and Data.
    put(v, F::spotifyCache, "Storage/s", 32);
    put(v, F::spotifyInstaller, "i", 33);

    put(v, F::thunderbirdCache, "t", 34);

    // Library/Caches holds a folder named for the installed Editor, one for an identifier with no
    // application, and one loose file.
    put(v, F::caches, "com.example.Editor/c", 35);
    put(v, F::caches, "org.gone.Tool/c", 36);
    put(v, F::caches, "loose.db", 37);

    put(v, F::whatsAppSupport, "WhatsApp/Cache/c", 38);

    // App-abc gets a built App.app of 39 bytes; Lib-def gets only intermediates of 40 bytes.
    derivedDataProject(v, "App-abc", true, 39);
    derivedDataProject(v, "Lib-def", false, 40);
    put(v, F::deviceSupport, "17.0 (21A329)/Symbols/s", 41);
    // A folder ending in .xcarchive that holds an Info.plist, unlike the plain file of the same
    // kind of name on the next line.
    put(v, F::archives, "2024-01-01/App.xcarchive/Info.plist", 42);
    put(v, F::archives, "2023-05-05/Legacy.xcarchive", 43);  // a file: not an archive
}

}  // namespace testsupport
