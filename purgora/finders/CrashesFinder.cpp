/*
 * Crash-report category. It uses a fixed table of browser and mail crash folders, each turned into
 * one group item when it exists, followed by the top-level entries of the CrashReporter folder.
 * The public constructor fixes CrashReporter under Application Support and delegates to the
 * private one, which also takes the category icon from that path.
 */
#include "purgora/finders/CrashesFinder.h"

#include "fundora/Directory.h"
#include "fundora/Path.h"
#include "purgora/finders/FolderListing.h"

namespace purgora {

using fundora::Directory;
using fundora::Path;

CrashesFinder::CrashesFinder() : CrashesFinder(Path::append({"CrashReporter"}, Directory::url(Directory::applicationSupport))) {}

CrashesFinder::CrashesFinder(Url crashReporter)
    : PredefinedFinder(Path::icon(crashReporter.path), "APPLICATION_CRASHES", "CRASHES_FINDER_DESC"),
      crashReporterUrl(std::move(crashReporter)) {}

void CrashesFinder::search() {
    struct CrashFolder {
        std::string_view key;
        std::string application;
        Directory::Case base;
        std::vector<std::string> components;
    };
    const CrashFolder folders[] = {
        {"VIVALDI", "Vivaldi", Directory::applicationSupport, {"Vivaldi", "CrashPad"}},
        {"CHROME_BROWSER", "Google Chrome", Directory::applicationSupport, {"Google", "Chrome", "CrashPad"}},
        {"FIREFOX", "Firefox", Directory::applicationSupport, {"Firefox", "Crash Reports"}},
        {"THUNDERBIRD", "Thunderbird", Directory::library, {"Thunderbird", "Crash Reports"}},
    };
    for (const auto& f : folders) {
        // A stop ends the search here, before the CrashReporter listing is appended.
        if (stopRequested()) return;
        const Url folder = Path::append(f.components, Directory::url(f.base));
        if (!Path::exists(folder)) continue;
        auto group = groupItem(text(f.key), {folder}, applicationIcon(f.application));
        // A group whose suburls came back empty is not added, so it leaves no empty item in the
        // result.
        if (!group->suburls.empty()) result()->add(group);
    }
    appendEntries(listing::topLevel(crashReporterUrl, stopToken()));
}

}  // namespace purgora
