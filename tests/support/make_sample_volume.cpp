// Writes the demonstration Mac volume into a folder:
//   relikto-sample-volume DIR [LOGIN]     (home: /Users/LOGIN, "demo" by default)
// or this computer's demonstration: a Linux home with Flatpak installations:
//   relikto-sample-volume --this-computer DIR   (home: DIR/home/tester, system
//                                               installation DIR/system, DIR/etc-flatpak,
//                                               snaps below the system root DIR/system-root)
#include <cstdio>
#include <filesystem>
#include <string>

#include "support/BrowserTraces.h"
#include "support/CleanupFolders.h"
#include "support/DesktopEntries.h"
#include "support/SampleVolumes.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: relikto-sample-volume DIR [LOGIN]\n");
        return 2;
    }
    if (std::string(argv[1]) == "--this-computer") {
        if (argc < 3) return 2;
        std::filesystem::create_directories(argv[2]);
        testsupport::LinuxHome home(std::filesystem::absolute(argv[2]).string());
        testsupport::writeDemoFlatpakHome(home);
        testsupport::writeDemoSnaps(home);
        testsupport::writeDemoLinuxDesktop(home);
        testsupport::writeDemoDesktopLeftovers(home);
        std::printf("%s\n", home.home().c_str());
        return 0;
    }
    std::filesystem::create_directories(argv[1]);
    testsupport::MacVolume volume(std::filesystem::absolute(argv[1]).string(), argc > 2 ? argv[2] : "demo");
    testsupport::writeDemoVolume(volume);
    // Something for each cleanup category too (relikto-cli categories).
    testsupport::writeCleanupVolume(volume);
    // And browser and messenger traces (relikto-cli privacy).
    testsupport::writeTraceVolume(volume);
    testsupport::dateDemoVolume(volume);
    std::printf("%s\n", volume.root().c_str());
    return 0;
}
