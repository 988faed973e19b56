/*
 * Writes the named sample trees used by demos and benchmarks, all through the MacVolume,
 * FlatpakHome and LinuxHome builders. writeDemoVolume fills a Mac volume with installed apps in
 * several layouts, their live containers and caches, and folders left by removed apps.
 * dateDemoVolume then backdates that volume; it must run afterwards, because it only stamps paths
 * that already exist. The Flatpak, snap and Linux desktop writers seed the other homes.
 * writeBenchVolume generates a scaled volume from a BenchShape and returns the host paths of its
 * remnant folders.
 */
#include "support/SampleVolumes.h"

#include <ctime>

#include "fundora/plist/PropertyList.h"
#include "support/BrowserTraces.h"

namespace testsupport {

using fundora::platform::PlistValue;

void writeDemoVolume(const MacVolume& v) {
    // Declares the volume's macOS version as 14.5 in the system version file, written as plain XML
    // outside any bundle.
    v.file("/System/Library/CoreServices/SystemVersion.plist",
           fundora::platform::PropertyList::serialize(
               PlistValue(PlistValue::Dict{{"ProductName", "macOS"}, {"ProductVersion", "14.5"}}),
               fundora::platform::PropertyList::Format::xml));

    // AppSpec is filled in order: bundle path, identifier, version, then binaryPlist and
    // appStoreReceipt. Safari gets XML with no receipt, Visual Studio Code a binary plist, and
    // Things3 a binary plist plus a receipt.
    AppSpec safari{"/Applications/Safari.app", "com.apple.Safari", "17.5"};
    v.app(safari);
    AppSpec slack{"/Applications/Slack.app", "com.tinyspeck.slackmacgap", "4.38.125"};
    // An icon name that already ends in .icns is used as the file name unchanged; "Code" and
    // "AppIcon" get the suffix added by app().
    slack.iconFile = "electron.icns";
    v.app(slack);
    v.nestedBundle(slack.bundlePath, "Contents/Library/LoginItems", "Slack Login Helper.app",
                   "com.tinyspeck.slackmacgap.login-helper");
    AppSpec code{"/Applications/Visual Studio Code.app", "com.microsoft.VSCode", "1.90.0", true};
    code.iconFile = "Code";
    v.app(code);
    AppSpec things{"/Applications/Things3.app", "com.culturedcode.ThingsMac", "3.20", true, true};
    things.iconFile = "AppIcon";
    v.app(things);
    v.nestedBundle(things.bundlePath, "Contents/PlugIns", "ThingsShare.appex", "com.culturedcode.ThingsMac.Share");
    AppSpec viewer{"/Applications/Viewer.app", "com.example.Viewer", "2.1"};
    v.app(viewer);
    v.nestedBundle(viewer.bundlePath, "Contents/XPCServices", "Renderer.xpc", "com.example.Viewer.Renderer");
    // A per-user install under ~/Applications, with a binary Info.plist.
    v.app({v.home() + "/Applications/Notes Plus.app", "org.example.notesplus", "0.9", true});

    // Live data of installed applications: never reported.
    for (auto name : {"com.apple.mail", "com.apple.Safari", "com.culturedcode.ThingsMac",
                      "com.culturedcode.ThingsMac.Share", "com.example.Viewer.Renderer", "org.example.notesplus"})
        v.libraryFolder(std::string("Containers/") + name + "/Data/Library/Preferences", 2048);
    for (auto name : {"com.apple.Safari", "com.microsoft.VSCode", "com.tinyspeck.slackmacgap",
                      "com.tinyspeck.slackmacgap.ShipIt", "Google", "com.google.Chrome.helper.renderer", ".cache"})
        v.libraryFolder(std::string("Caches/") + name, 4096);

    // What removed applications left behind.
    v.libraryFolder("Containers/com.example.OldEditor/Data/Documents", 3u << 20);
    // Sizes are shifts: 12u << 20 is 12 MiB and 64u << 10 is 64 KiB, each held in a single payload
    // file in the deepest folder.
    v.libraryFolder("Containers/com.spotify.client/Data/Library/Caches", 12u << 20);
    v.libraryFolder("Containers/com.example.Viewer.OldPlugin/Data", 64u << 10);
    v.libraryFolder("Caches/com.hnc.Discord", 48u << 20);
    v.libraryFolder("Caches/com.getdropbox.dropbox", 7u << 20);
    v.libraryFolder("Caches/org.videolan.vlc", 900u << 10);

    // Applications installed the other ways a Mac knows: in Utilities and in a suite
    // folder, as a link to a bundle on another volume, with a byte-order mark or UTF-16
    // in the Info.plist. Their folders are live; a container named by a UUID is owned
    // through its metadata file.
    AppSpec inspector{"/Applications/Utilities/Disk Inspector.app", "com.example.DiskInspector", "5.2"};
    // These two bundles differ from the others only in how their Info.plist is encoded: UTF-8 with
    // a byte-order mark, and UTF-16 little-endian with a mark.
    inspector.plistForm = PlistForm::xmlWithBom;
    v.app(inspector);
    AppSpec draw{"/Applications/Acme Suite/Acme Draw.app", "com.acme.draw", "12.0"};
    draw.plistForm = PlistForm::xmlUtf16LittleEndian;
    v.app(draw);
    v.app({"/Volumes/Apps/Paint Pro.app", "com.example.PaintPro", "3.1", true});
    // The bundle is written under /Volumes/Apps first. The link in /Applications holds that volume
    // path as its target text.
    v.link("/Applications/Paint Pro.app", "/Volumes/Apps/Paint Pro.app");
    for (auto name : {"com.example.DiskInspector", "com.example.PaintPro", "5C2E8F3A-91D4-4B7E-A0C6-3F1D2E4B5A69"})
        v.libraryFolder(std::string("Containers/") + name + "/Data/Library/Preferences", 1024);
    // The UUID-named container gets a metadata file naming com.acme.draw, the identifier of an app
    // installed above.
    v.containerMetadata("5C2E8F3A-91D4-4B7E-A0C6-3F1D2E4B5A69", "com.acme.draw");
    v.libraryFolder("Caches/com.acme.draw", 8192);
    // A UUID-named container of a removed application, reported under the identifier it names.
    v.libraryFolder("Containers/9B7A6C5D-4E3F-4A1B-8C2D-1E0F9A8B7C6D/Data/Library", 256u << 10);
    v.containerMetadata("9B7A6C5D-4E3F-4A1B-8C2D-1E0F9A8B7C6D", "com.example.RemovedTool");

    // dateDemoVolume later stamps this cache two hours old, against 92 days for the rest of the
    // home.
    v.libraryFolder("Caches/com.example.SyncAgent", 300u << 10);
}

void dateDemoVolume(const MacVolume& v) {
    const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr)), day = 86400;
    // The whole home is stamped 92 days back first. The two later calls then overwrite their own
    // subtrees with 430 days and two hours, so the order of these calls matters.
    MacVolume::setModified(v.host(v.home()), now - 92 * day);
    MacVolume::setModified(v.hostHome("Library/Containers/com.example.OldEditor"), now - 430 * day);
    MacVolume::setModified(v.hostHome("Library/Caches/com.example.SyncAgent"), now - 2 * 3600);
}

void writeDemoFlatpakHome(const FlatpakHome& h) {
    h.app(h.systemDir(), "org.mozilla.firefox");
    h.app(h.systemDir(), "org.gnome.TextEditor", FlatpakHome::Deployment::activeOnly);
    h.app(h.userDir(), "org.videolan.VLC");
    h.app(h.systemDir(), "com.valvesoftware.Steam", FlatpakHome::Deployment::none);  // uninstalled
    const std::int64_t monthsAgo = static_cast<std::int64_t>(std::time(nullptr)) - 92 * 24 * 3600;
    const struct {
        const char* id;
        std::uint64_t bytes;
    } data[] = {{"org.mozilla.firefox", 800000},  {"org.gnome.TextEditor", 20000}, {"org.videolan.VLC", 60000},
                {"com.valvesoftware.Steam", 3000000}, {"org.gimp.GIMP", 450000},   {"com.spotify.Client", 900000},
                {"org.gnome.texteditor", 8000}};
    // Each data folder is backdated 92 days along with its contents. The list includes ids with no
    // app written above (org.gimp.GIMP, com.spotify.Client), and org.gnome.texteditor, which
    // differs from org.gnome.TextEditor only in case.
    for (const auto& d : data) MacVolume::setModified(h.data(d.id, d.bytes), monthsAgo);
}

void writeDemoSnaps(const FlatpakHome& h) {
    h.snapMounted("chromium");
    const std::int64_t monthsAgo = static_cast<std::int64_t>(std::time(nullptr)) - 92 * 24 * 3600;
    // chromium has both a mount and data; discord has data only.
    MacVolume::setModified(h.snapData("chromium", 700000), monthsAgo);
    MacVolume::setModified(h.snapData("discord", 1200000), monthsAgo);
}

void writeDemoLinuxDesktop(const LinuxHome& h) {
    // Odd i goes to "normal" and even i to "large", with sizes rising from 4500 (i = 1) to 7000 (i
    // = 6) in steps of 500.
    for (int i = 1; i <= 6; ++i) h.thumbnail(i % 2 ? "normal" : "large", i, 4000 + 500 * static_cast<unsigned>(i));
    h.thumbnail("fail/gnome-thumbnail-factory", 40, 300);
    h.thumbnailOf("normal", 50, "file://" + h.at("Documents/deleted-report.pdf"));
    writeFile(h.at(".cache/thumbnails/normal/README.txt"), "not a thumbnail: left alone");
    h.firefoxCache("x1y2z3.default-release", "cache2", 2'500'000);
    h.firefoxCache("x1y2z3.default-release", "startupCache", 120'000);
    h.firefoxCache("r4s5t6.work", "cache2", 900'000);
    h.firefoxLock("r4s5t6.work", 1);  // a running browser: skipped
    h.chromiumCache("chromium", "Default", "Cache", 1'200'000);
    h.chromiumCache("chromium", "Default", "Code Cache", 300'000);
    writeFile(h.appData("org.videolan.VLC") + "/cache/art/cover.jpg", std::string(70'000, 'a'));
    h.trashed("holiday.jpg", 350'000, "2026-11-28T16:20:00");
    h.trashed("draft.odt", 42'000, "2026-12-02T09:05:00");
    std::string xbel = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xbel version=\"1.0\">\n";
    for (const char* doc : {"report.pdf", "notes.txt", "holiday.jpg"})
        xbel += std::string("  <bookmark href=\"file://") + h.at("Documents/") + doc +
                "\" added=\"2026-12-01T10:00:00Z\" modified=\"2026-12-01T10:00:00Z\" "
                "visited=\"2026-12-01T10:00:00Z\"></bookmark>\n";
    writeFile(h.at(".local/share/recently-used.xbel"), xbel + "</xbel>\n");
    traceDatabase(h.at(".config/chromium/Default/History"), TraceDb::chromiumHistory, {{"urls", 12}, {"visits", 30}});
}

std::vector<std::string> writeBenchVolume(const MacVolume& v, const BenchShape& shape) {
    std::vector<std::string> ids;
    for (int i = 0; i < shape.apps; ++i) {
        // i % 40 makes the 40 vendor prefixes repeat: app 0 and app 40 are com.vendor0.app0 and
        // com.vendor0.app40.
        const std::string id = "com.vendor" + std::to_string(i % 40) + ".app" + std::to_string(i);
        ids.push_back(id);
        // Even-numbered apps get a binary Info.plist.
        AppSpec spec{"/Applications/App " + std::to_string(i) + ".app", id, "1." + std::to_string(i), i % 2 == 0};
        v.app(spec);
        // Every third app, starting with app 0, carries an XPC helper and a login item.
        if (i % 3 == 0) {
            v.nestedBundle(spec.bundlePath, "Contents/XPCServices", "Helper.xpc", id + ".helper");
            v.nestedBundle(spec.bundlePath, "Contents/Library/LoginItems", "Launcher.app", id + ".launcher");
        }
    }
    // Candidates: owned folders (apps and their helpers) and remnants, half in each root.
    std::vector<std::string> remnants;
    // Owned folders take at most half the candidates and at most two per app. With no apps, none
    // are made, so ids is never indexed while empty.
    const int owned = std::min(shape.candidates / 2, shape.apps * 2);
    for (int i = 0; i < owned; ++i) {
        const std::string& id = ids[static_cast<size_t>(i / 2) % ids.size()];
        // Even i writes Containers/<id> and odd i writes Caches/<id>, using the .helper id when
        // that app has helpers. i = 0 and i = 1 give Containers/com.vendor0.app0 and
        // Caches/com.vendor0.app0.helper; i = 3 gives Caches/com.vendor1.app1.
        const std::string name = (i / 2) % 3 == 0 && i % 2 ? id + ".helper" : id;
        v.libraryFolder((i % 2 ? "Caches/" : "Containers/") + name, 512);
    }
    const int gone = shape.candidates - owned;
    // Integer division spreads filesInRemnants over the remnants, with at least one file each:
    // 1000 files over 300 remnants gives 3 apiece.
    const long filesEach = std::max(1L, shape.filesInRemnants / std::max(1, gone));
    for (int i = 0; i < gone; ++i) {
        const std::string name = "org.removed" + std::to_string(i % 50) + ".tool" + std::to_string(i);
        const std::string folder = v.libraryFolder((i % 2 ? "Caches/" : "Containers/") + name);
        for (long f = 0; f < filesEach; ++f) {
            // Every eighth file sits at the folder's top level and the rest go into d0 to d6 by f
            // % 7. Each file holds f % 300 bytes, so f = 9 lands in d2/f9 with 9 bytes.
            const std::string sub = f % 8 == 0 ? "" : "/d" + std::to_string(f % 7);
            writeFile(folder + sub + "/f" + std::to_string(f), std::string(static_cast<size_t>(f % 300), 'r'));
        }
        // Collects the host paths of the remnant folders, which are returned to the caller.
        remnants.push_back(folder);
    }
    return remnants;
}

}  // namespace testsupport
