// Edge cases of the cleanup categories, one volume per case.
#include <gtest/gtest.h>

#include "purgora/finders/WhatsAppFinder.h"
#include "support/MacVolume.h"

using namespace purgora;
using testsupport::MacVolume;

namespace {

class FinderEdgeCases : public testing::Test {
protected:
    MacVolume v{"ann"};

    // Runs one search and returns "name|path below the home|size" per item.
    template <typename Finder>
    std::vector<std::string> rows() {
        auto guard = v.install();
        Finder finder;
        finder.search();
        std::vector<std::string> out;
        const std::string home = v.hostHome() + "/";
        for (const auto& item : finder.result()->items) {
            std::string path = item->url ? item->url->url.path : "";
            if (path.rfind(home, 0) == 0) path = path.substr(home.size());
            out.push_back(item->name() + "|" + path + "|" + std::to_string(item->size()));
        }
        return out;
    }
    void file(const std::string& relativeToHome, std::size_t bytes) {
        v.file(v.home() + "/" + relativeToHome, std::string(bytes, 'x'));
    }
};

}  // namespace

TEST_F(FinderEdgeCases, WhatsAppDescendsIntoMatchedFoldersAndSkipsHiddenAndPackages) {
    const std::string base = "Library/Containers/desktop.WhatsApp/Data/Library/Application Support/";
    file(base + "WhatsApp/Cache/data_1", 10);
    file(base + "WhatsApp/Cache/Cache/inner", 3);           // a match inside a match
    file(base + "WhatsApp/voip_crash_log.txt", 7);
    file(base + "WhatsApp/.Cookies", 5);                    // hidden: never an item
    file(base + "WhatsApp/.hidden/Cookies", 5);             // below a hidden folder
    file(base + "WhatsApp/Helper.app/Contents/Cache", 5);   // inside a package
    file(base + "WhatsApp/cache", 2);                       // case differs
    file(base + "Preferences/x", 1);
    EXPECT_EQ(rows<WhatsAppFinder>(),
              (std::vector<std::string>{
                  "Preferences|" + base + "Preferences|1",
                  "Cache|" + base + "WhatsApp/Cache|13",
                  "Cache|" + base + "WhatsApp/Cache/Cache|3",
                  "voip_crash_log.txt|" + base + "WhatsApp/voip_crash_log.txt|7",
              }));
}

TEST_F(FinderEdgeCases, WhatsAppWithoutItsContainerFindsNothing) {
    EXPECT_TRUE(rows<WhatsAppFinder>().empty());
    auto guard = v.install();
    WhatsAppFinder finder;
    EXPECT_EQ(finder.bundleIdentifier(), "desktop.WhatsApp");
    EXPECT_FALSE(finder.isSpecial());
    EXPECT_EQ(finder.result()->name(), "WhatsApp Cache");
    EXPECT_EQ(finder.filesAndDirectories.size(), 16u);
}
