#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "fundora/keep/KeepList.h"
#include "fundora/platform/AtomicFile.h"
#include "support/Settings.h"

using fundora::keep::KeepList;

namespace {

std::string fileText(const std::string& path) {
    std::string bytes;
    fundora::platform::readWholeFile(path, bytes);
    return bytes;
}

}  // namespace

TEST(KeepList, MatchesExactIdentifiersCaseSensitivelyAndVendorPrefixes) {
    const std::string composed = "com.caf\xC3\xA9.App";     // é as one code point
    const std::string decomposed = "com.cafe\xCC\x81.App";  // e + combining acute
    KeepList list({"com.example.Sync", "com.vendor.*", composed});
    struct Case {
        std::string identifier;
        std::optional<std::string> keptBy;
    };
    const Case cases[] = {
        {"com.example.Sync", "com.example.Sync"},
        {"com.example.sync", std::nullopt},  // another case is another identifier
        {"COM.EXAMPLE.SYNC", std::nullopt},
        {"com.example.Sync.helper", std::nullopt},  // an exact entry is no prefix
        {"com.vendor.Tool", "com.vendor.*"},
        {"com.vendor.a.b", "com.vendor.*"},
        {"com.vendor", std::nullopt},  // the prefix keeps what follows the dot
        {"com.vendorx.Tool", std::nullopt},
        {"com.Vendor.Tool", std::nullopt},
        {decomposed, composed},  // canonically equivalent spellings are one identifier
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(list.keptBy(c.identifier), c.keptBy) << c.identifier;
}

TEST(KeepList, AddAndRemoveWorkOnEntriesAsGivenAndRefuseWhatCannotBeAnEntry) {
    KeepList list;
    EXPECT_TRUE(list.add("com.example.A"));
    EXPECT_FALSE(list.add("com.example.A"));
    EXPECT_TRUE(list.add("com.example.a"));  // a different entry
    EXPECT_FALSE(list.remove("COM.EXAMPLE.A"));
    EXPECT_TRUE(list.remove("com.example.A"));
    EXPECT_EQ(list.entries(), std::vector<std::string>{"com.example.a"});
    for (const std::string bad : {"", ".*", "*", "a\nb", "a\rb"}) EXPECT_TRUE(KeepList::invalidReason(bad)) << bad;
    EXPECT_FALSE(KeepList::invalidReason("com.vendor.*"));
}

TEST(KeepList, StoredWithTheSettingsExactlyAsGiven) {
    testsupport::SettingsGuard settings;
    EXPECT_TRUE(KeepList::stored().empty());  // no file yet
    const std::string decomposed = "com.Cafe\xCC\x81.App";
    const std::string invalidUtf8 = "com.bad\xFF.name";
    KeepList list({decomposed, "com.vendor.*", invalidUtf8});
    ASSERT_TRUE(list.store());
    EXPECT_EQ(KeepList::storedPath(), settings.folder() + "/keep-list");
    settings.restart();
    EXPECT_EQ(KeepList::stored().entries(), list.entries());  // case, Unicode form and bytes kept

    // A file edited on another system, with CRLF line ends and blank lines.
    testsupport::writeFile(KeepList::storedPath(), "com.a.B\r\n\r\n\ncom.c.*\r\n");
    EXPECT_EQ(KeepList::stored().entries(), (std::vector<std::string>{"com.a.B", "com.c.*"}));
}

TEST(KeepList, AFailedWriteIsReportedAndLeavesTheStoredListWhole) {
    testsupport::SettingsGuard settings;
    ASSERT_TRUE(KeepList({"com.example.Old"}).store());
    const std::string before = fileText(KeepList::storedPath());

    // The rename cannot replace a folder standing at the temporary file's destination;
    // a read-only folder would not stop root, this does.
    testsupport::TempDir elsewhere;
    fundora::platform::UserDefaults::setConfigFolder(elsewhere.path());
    testsupport::makeFolders(KeepList::storedPath());
    std::string error;
    EXPECT_FALSE(KeepList({"com.example.New"}).store(&error));
    EXPECT_NE(error.find("keep-list"), std::string::npos) << error;
    struct stat st {};
    ASSERT_EQ(::stat(KeepList::storedPath().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    for (const auto& entry : std::filesystem::directory_iterator(elsewhere.path()))
        EXPECT_EQ(entry.path().filename(), "keep-list");  // no temporary file left behind

    // And where the folder itself cannot be made: nothing changes where the list was.
    settings.restart();
    fundora::platform::UserDefaults::setConfigFolder(settings.folder() + "/keep-list/below-a-file");
    EXPECT_FALSE(KeepList({"com.example.New"}).store(&error));
    settings.restart();
    EXPECT_EQ(fileText(KeepList::storedPath()), before);
    EXPECT_EQ(KeepList::stored().entries(), std::vector<std::string>{"com.example.Old"});
}
