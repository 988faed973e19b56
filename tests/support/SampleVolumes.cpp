#include "support/SampleVolumes.h"

#include "fundora/platform/PropertyList.h"

namespace testsupport {

using fundora::platform::PlistValue;

void writeDemoVolume(const MacVolume& v) {
    v.file("/System/Library/CoreServices/SystemVersion.plist",
           fundora::platform::PropertyList::serialize(
               PlistValue(PlistValue::Dict{{"ProductName", "macOS"}, {"ProductVersion", "14.5"}}),
               fundora::platform::PropertyList::Format::xml));

    AppSpec safari{"/Applications/Safari.app", "com.apple.Safari", "17.5"};
    v.app(safari);
    AppSpec slack{"/Applications/Slack.app", "com.tinyspeck.slackmacgap", "4.38.125"};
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
    v.libraryFolder("Containers/com.spotify.client/Data/Library/Caches", 12u << 20);
    v.libraryFolder("Containers/com.example.Viewer.OldPlugin/Data", 64u << 10);
    v.libraryFolder("Caches/com.hnc.Discord", 48u << 20);
    v.libraryFolder("Caches/com.getdropbox.dropbox", 7u << 20);
    v.libraryFolder("Caches/org.videolan.vlc", 900u << 10);
}

std::vector<std::string> writeBenchVolume(const MacVolume& v, const BenchShape& shape) {
    std::vector<std::string> ids;
    for (int i = 0; i < shape.apps; ++i) {
        const std::string id = "com.vendor" + std::to_string(i % 40) + ".app" + std::to_string(i);
        ids.push_back(id);
        AppSpec spec{"/Applications/App " + std::to_string(i) + ".app", id, "1." + std::to_string(i), i % 2 == 0};
        v.app(spec);
        if (i % 3 == 0) {
            v.nestedBundle(spec.bundlePath, "Contents/XPCServices", "Helper.xpc", id + ".helper");
            v.nestedBundle(spec.bundlePath, "Contents/Library/LoginItems", "Launcher.app", id + ".launcher");
        }
    }
    // Candidates: owned folders (apps and their helpers) and remnants, half in each root.
    std::vector<std::string> remnants;
    const int owned = std::min(shape.candidates / 2, shape.apps * 2);
    for (int i = 0; i < owned; ++i) {
        const std::string& id = ids[static_cast<size_t>(i / 2) % ids.size()];
        const std::string name = (i / 2) % 3 == 0 && i % 2 ? id + ".helper" : id;
        v.libraryFolder((i % 2 ? "Caches/" : "Containers/") + name, 512);
    }
    const int gone = shape.candidates - owned;
    const long filesEach = std::max(1L, shape.filesInRemnants / std::max(1, gone));
    for (int i = 0; i < gone; ++i) {
        const std::string name = "org.removed" + std::to_string(i % 50) + ".tool" + std::to_string(i);
        const std::string folder = v.libraryFolder((i % 2 ? "Caches/" : "Containers/") + name);
        for (long f = 0; f < filesEach; ++f) {
            const std::string sub = f % 8 == 0 ? "" : "/d" + std::to_string(f % 7);
            writeFile(folder + sub + "/f" + std::to_string(f), std::string(static_cast<size_t>(f % 300), 'r'));
        }
        remnants.push_back(folder);
    }
    return remnants;
}

}  // namespace testsupport
