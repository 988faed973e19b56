#pragma once
// The folders the cleanup categories read, written into a MacVolume: caches and
// containers of Apple's and other applications, Mail attachments, Xcode's build data,
// saved application states, crash reports, the Trash and old versions inside bundles.
// Like MacVolume, the one place where such fixtures are written.
#include <cstddef>
#include <string>
#include <vector>

#include "support/MacVolume.h"

namespace testsupport {

enum class CleanupFolder {
    mapsContainer,       // Library/Containers/com.apple.Maps
    mapsSuggestions,     // Library/Caches/com.apple.Maps.Suggestions
    musicCache,          // Library/Caches/com.apple.Music
    albumArtwork,        // Music/iTunes/Album Artwork
    tvCache,             // Library/Caches/com.apple.TV
    faceTimeContainer,   // Library/Containers/com.apple.FaceTime
    messagesContainer,   // Library/Containers/com.apple.MobileSMS
    messengerContainer,  // Library/Containers/com.facebook.archon
    safariCache,         // Library/Caches/com.apple.Safari
    spotifyCache,        // Library/Caches/com.spotify.client
    spotifyInstaller,    // Library/Caches/com.spotify.installer
    braveCache,          // Library/Caches/BraveBrowser
    chromeCache,         // Library/Caches/Google/Chrome
    firefoxProfiles,     // Library/Caches/Firefox/Profiles
    thunderbirdCache,    // Library/Caches/Thunderbird
    whatsAppSupport,     // Library/Containers/desktop.WhatsApp/Data/Library/Application Support
    mailDownloads,       // Library/Containers/com.apple.mail/Data/Library/Mail Downloads
    mail,                // Library/Mail
    derivedData,         // Library/Developer/Xcode/DerivedData
    deviceSupport,       // Library/Developer/Xcode/iOS DeviceSupport
    archives,            // Library/Developer/Xcode/Archives
    savedStates,         // Library/Saved Application State
    crashReporter,       // Library/Application Support/CrashReporter
    vivaldiCrashes,      // Library/Application Support/Vivaldi/CrashPad
    chromeCrashes,       // Library/Application Support/Google/Chrome/CrashPad
    firefoxCrashes,      // Library/Application Support/Firefox/Crash Reports
    thunderbirdCrashes,  // Library/Thunderbird/Crash Reports
    trash,               // .Trash (in the home)
    caches,              // Library/Caches
};

// The folder's path below the home ("Library/Caches/com.apple.TV").
std::string homeRelativePath(CleanupFolder folder);

// Writes a file of `bytes` bytes at `relative` inside the folder (making every folder
// on the way) and returns its host path.
std::string put(const MacVolume& volume, CleanupFolder folder, const std::string& relative, std::size_t bytes);

// A DerivedData project folder with a build; with `builtApp`, an application bundle
// below Build/Products/Debug (`bytes` in its executable), else only intermediates.
std::string derivedDataProject(const MacVolume& volume, const std::string& project, bool builtApp, std::size_t bytes);

// An installed application of that version keeping older versions in
// Contents/Versions/<version>, each holding one file of `bytes` bytes.
std::string appWithVersions(const MacVolume& volume, const std::string& bundlePath, const std::string& identifier,
                            const std::string& version, const std::vector<std::string>& keptVersions,
                            std::size_t bytes);

// One shared volume for the cleanup categories: something for each of the twenty,
// with known sizes, and decoys each category must pass over (hidden entries, the wrong
// Trash, a Spotify entry outside Browser/Data, a project without a built application,
// a container's data outside its Data/Library/Caches, a file named like an archive).
void writeCleanupVolume(const MacVolume& volume);

}  // namespace testsupport
