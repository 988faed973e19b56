#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "fundora/keep/KeepList.h"
#include "fundora/settings/AtomicFile.h"
#include "support/ChildProcess.h"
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

TEST(KeepList, AStoredFileThatCannotBeReadIsSaidAndKeepsItsBytes) {
    testsupport::SettingsGuard settings;
    const std::string path = settings.folder() + "/keep-list";
    testsupport::TempDir elsewhere;
    testsupport::writeFile(elsewhere.path() + "/list", "com.example.Kept\n");
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* errorPart;
    };
    const Case cases[] = {
        // Each would hang, abort or fill memory if read as it stands.
        {"a FIFO", [&] { ::mkfifo(path.c_str(), 0600); }, "is not a regular file"},
        {"a link to /dev/zero", [&] { ::symlink("/dev/zero", path.c_str()); }, "is a symbolic link"},
        {"a link to a list", [&] { ::symlink((elsewhere.path() + "/list").c_str(), path.c_str()); },
         "is a symbolic link"},
        {"a folder", [&] { ::mkdir(path.c_str(), 0700); }, "is not a regular file"},
        {"a file over 16 MiB",
         [&] {
             testsupport::writeFile(path, "com.example.Kept\n");
             ::truncate(path.c_str(), (16 << 20) + 1);
         },
         "is larger than 16777216 bytes"},
        // Not written by the list: read in part it could keep less than was asked.
        {"a NUL byte", [&] { testsupport::writeFile(path, std::string("com.example.Kept\ncom.a\0b\n", 25)); },
         "is not a keep list: line 2 is not an entry (a NUL byte in the identifier)"},
        {"a lone prefix mark", [&] { testsupport::writeFile(path, "com.example.Kept\r\n.*\r\n"); },
         "is not a keep list: line 2 is not an entry"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(path);
        c.make();
        std::string error;
        EXPECT_TRUE(KeepList::stored(&error).empty()) << c.name;
        EXPECT_EQ(error.rfind(path + " ", 0), 0u) << c.name << ": " << error;
        EXPECT_NE(error.find(c.errorPart), std::string::npos) << c.name << ": " << error;
    }
    std::filesystem::remove_all(path);
    std::string error;
    EXPECT_TRUE(KeepList::stored(&error).empty());
    EXPECT_EQ(error, "") << "a missing list is an empty one";
}

TEST(KeepList, ParsingPassesOverWhatAnEditorLeavesAndCountsARepeatOnce) {
    const auto list = KeepList::parse("com.a.B\r\n\r\n\ncom.c.*\ncom.a.B\ncom.d.E");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->entries(), (std::vector<std::string>{"com.a.B", "com.c.*", "com.d.E"}));
    // Found by fuzzing: a repeated prefix first in the list emptied the entry it kept.
    const auto prefixes = KeepList::parse("\x19\x19.*\n\x19\x19.*");
    ASSERT_TRUE(prefixes);
    EXPECT_EQ(prefixes->entries(), std::vector<std::string>{"\x19\x19.*"});
    // Equivalent spellings are separate entries, a repeat of either counts once, and the
    // first in list order keeps.
    const std::string composed = "com.caf\xC3\xA9.App", decomposed = "com.cafe\xCC\x81.App";
    const auto spellings = KeepList::parse(decomposed + "\n" + composed + "\n" + decomposed + "\n" + composed);
    ASSERT_TRUE(spellings);
    EXPECT_EQ(spellings->entries(), (std::vector<std::string>{decomposed, composed}));
    EXPECT_EQ(spellings->keptBy(composed), decomposed);
    EXPECT_TRUE(KeepList::parse("")->empty());
    EXPECT_TRUE(KeepList::parse("\n\r\n")->empty());
}

TEST(KeepList, TheFirstEntryInListOrderKeepsAndRemovingOneLeavesTheRestMatching) {
    const std::string composed = "com.caf\xC3\xA9.";      // é as one code point
    const std::string decomposed = "com.cafe\xCC\x81.";  // e + combining acute
    KeepList list({"com.vendor.sub.*", "com.vendor.*", decomposed + "*", "com.vendor.sub.Tool"});
    EXPECT_EQ(list.keptBy("com.vendor.sub.Tool"), "com.vendor.sub.Tool");  // exact before prefix
    EXPECT_EQ(list.keptBy("com.vendor.sub.Other"), "com.vendor.sub.*");
    EXPECT_EQ(list.keptBy("com.vendor.Other"), "com.vendor.*");
    EXPECT_EQ(list.keptBy(composed + "App"), decomposed + "*");
    EXPECT_EQ(list.keptBy(composed), std::nullopt);  // a prefix keeps only what follows it
    EXPECT_EQ(list.keptBy("com.vendor."), std::nullopt);

    ASSERT_TRUE(list.remove("com.vendor.sub.*"));
    EXPECT_EQ(list.keptBy("com.vendor.sub.Other"), "com.vendor.*");
    ASSERT_TRUE(list.remove("com.vendor.sub.Tool"));
    EXPECT_EQ(list.keptBy("com.vendor.sub.Tool"), "com.vendor.*");
    ASSERT_TRUE(list.remove("com.vendor.*"));
    EXPECT_EQ(list.keptBy("com.vendor.sub.Tool"), std::nullopt);
    EXPECT_TRUE(list.add("com.vendor.*"));
    EXPECT_EQ(list.keptBy("com.vendor.sub.Tool"), "com.vendor.*");
}

TEST(KeepList, WrittenByRootIntoAnotherUsersSettingsItBelongsToThatUser) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root";
    testsupport::TempDir home;
    ASSERT_EQ(::chown(home.path().c_str(), testsupport::kUnprivilegedId, testsupport::kUnprivilegedId), 0);
    const std::string config = home.path() + "/.config/relikto";
    fundora::platform::UserDefaults::setConfigFolder(config);
    const bool stored = KeepList({"com.example.Kept"}).store();
    fundora::platform::UserDefaults::setConfigFolder("");
    ASSERT_TRUE(stored);
    for (const std::string& made : {home.path() + "/.config", config, config + "/keep-list"}) {
        struct stat st {};
        ASSERT_EQ(::lstat(made.c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_uid, testsupport::kUnprivilegedId) << made;
        EXPECT_EQ(st.st_gid, testsupport::kUnprivilegedId) << made;
    }
}
