// Which computers draw the window with Qt Quick's software renderer: those whose device
// folder has no graphics device OpenGL could use.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GraphicsBackend.h"
#include "support/MacVolume.h"

TEST(GraphicsBackend, OnlyAGraphicsDeviceKeepsOpenGl) {
    struct Case {
        const char* what;
        std::vector<std::string> files;  // under the device folder
        bool device;
    };
    const Case cases[] = {
        {"no devices at all", {}, false},
        {"devices, none for graphics", {"null", "tty0", "input/event0", "dri-not/card0"}, false},
        {"a DRM folder with only its links folder", {"dri/by-path/pci-0000"}, false},
        {"a DRM card that only displays (simpledrm, bochs)", {"dri/card0", "dri/by-path/pci-0000-card"}, false},
        {"a DRM card with its render node", {"dri/card0", "dri/renderD128"}, true},
        {"a DRM render node", {"dri/renderD128"}, true},
        {"the NVIDIA driver without DRM", {"nvidiactl", "nvidia0"}, true},
        {"WSL's GPU", {"dxg"}, true},
    };
    for (const Case& c : cases) {
        testsupport::TempDir dev;
        for (const auto& file : c.files) testsupport::writeFile(dev.path() + "/" + file, "");
        EXPECT_EQ(relikto::hasGraphicsDevice(dev.path()), c.device) << c.what;
    }
    EXPECT_FALSE(relikto::hasGraphicsDevice("/nonexistent/dev"));
}

// LIBGL_ALWAYS_SOFTWARE as Mesa reads it: a value Mesa takes for "no" or does not know
// leaves it on the hardware, so the window keeps OpenGL there too.
TEST(GraphicsBackend, MesaToldSoftwareOnlyByTheValuesMesaTakesForYes) {
    for (const char* yes : {"1", "true", "TRUE", "True", "y", "Y", "yes", "YES"})
        EXPECT_TRUE(relikto::mesaToldSoftware(yes)) << yes;
    for (const char* no : {"", "0", "false", "FALSE", "n", "no", "No", "off", "on", "2", "yes please", " 1"})
        EXPECT_FALSE(relikto::mesaToldSoftware(no)) << no;
    EXPECT_FALSE(relikto::mesaToldSoftware(nullptr));
}
