// Moving to the Trash and putting back, on a fixture Mac volume and a fixture Linux home.
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <regex>

#include "fundora/Path.h"
#include "fundora/settings/AtomicFile.h"
#include "fundora/protection/ProtectedItems.h"
#include "fundora/trash/TrashCan.h"
#include "fundora/trash/TrashInfo.h"
#include "fundora/trash/TrashRecord.h"
#include "support/ChildProcess.h"
#include "support/FlatpakHome.h"
#include "support/MacVolume.h"
#include "support/Settings.h"

using namespace fundora::trash;
using testsupport::MacVolume;

namespace {

// lstat does not follow links, so a link placed where a folder was counts as existing.
bool exists(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// Reads a whole file into a string so its contents can be compared.
std::string text(const std::string& path) {
    std::string bytes;
    fundora::platform::readWholeFile(path, bytes);
    return bytes;
}

fundora::fs::ItemIdentity identity(const std::string& hostPath) { return fundora::Path::identity(fundora::Url(hostPath)); }

std::optional<std::string> putBack(const TrashedItem& item) {
    return fundora::trash::putBack(item, TrashCan::forCurrentHome(),
                                   fundora::protection::ProtectedItems::ofCurrentVolume());
}

// A single deletion time shared by every move, so the expected DeletionDate can be computed from
// it.
constexpr std::int64_t kWhen = 1'800'000'000;

}  // namespace

TEST(TrashCan, OnAMacVolumeItGoesToTheHomesTrashAndComesBack) {
    MacVolume v{"ann"};
    auto guard = v.install();
    const std::string folder = v.libraryFolder("Containers/com.gone.App", 500);
    const auto scanned = identity(folder);
    const TrashCan can = TrashCan::forCurrentHome();
    // On a Mac volume the Trash is the home's .Trash folder, and no info records are written.
    EXPECT_EQ(can.kind, TrashCan::Kind::macVolume);
    EXPECT_EQ(can.folder, v.hostHome(".Trash"));

    MoveOutcome moved = moveToTrash(folder, scanned, 500, can, kWhen);
    ASSERT_TRUE(moved.moved) << moved.reason;
    EXPECT_EQ(moved.moved->trashedPath, v.hostHome(".Trash/com.gone.App"));
    EXPECT_EQ(moved.moved->infoPath, "");
    EXPECT_EQ(moved.moved->size, 500u);
    EXPECT_FALSE(exists(folder));
    EXPECT_EQ(identity(moved.moved->trashedPath), scanned);  // the same object, not a copy

    // The same name again: the Trash keeps both.
    const std::string again = v.libraryFolder("Containers/com.gone.App", 10);
    MoveOutcome second = moveToTrash(again, identity(again), 10, can, kWhen);
    ASSERT_TRUE(second.moved) << second.reason;
    // A second item with the same name gets " 2" appended, so both are kept.
    EXPECT_EQ(second.moved->trashedPath, v.hostHome(".Trash/com.gone.App 2"));

    // Putting the second item back first takes the place that both items share.
    EXPECT_EQ(putBack(*second.moved), std::nullopt);
    // The first one's place is taken by the second: it stays in the Trash, and says why.
    EXPECT_EQ(putBack(*moved.moved), std::optional<std::string>(kPlaceTaken));
    EXPECT_TRUE(exists(moved.moved->trashedPath));
    // What stands at the place is the second folder, with size 10, not the first one, with size
    // 500.
    EXPECT_EQ(identity(folder), identity(v.hostHome("Library/Containers/com.gone.App")));
    EXPECT_EQ(testsupport::findOracleSize(folder), 10u);
}

TEST(TrashCan, AFolderSwappedBeforeTheMoveIsLeftAndNothingIsTrashed) {
    MacVolume v{"ann"};
    auto guard = v.install();
    const std::string folder = v.libraryFolder("Containers/com.gone.App", 100);
    const auto scanned = identity(folder);
    // Removing the folder and making it again leaves the same path but a different object from the
    // one scanned.
    std::filesystem::remove_all(folder);
    v.libraryFolder("Containers/com.gone.App", 7);  // made again: another object
    MoveOutcome moved = moveToTrash(folder, scanned, 100, TrashCan::forCurrentHome(), kWhen);
    EXPECT_FALSE(moved.moved);
    EXPECT_TRUE(moved.changedSinceScan);
    // Either the new payload or its size of 7 shows that the remade folder was left where it
    // stood.
    EXPECT_TRUE(exists(folder + "/payload") || testsupport::findOracleSize(folder) == 7u);
    EXPECT_FALSE(exists(v.hostHome(".Trash/com.gone.App")));
    // A link put in its place is not followed nor moved either.
    std::filesystem::remove_all(folder);
    // A link now stands where the scanned folder was.
    v.link("/Users/ann/Library/Containers/com.gone.App", "/Users/ann/Documents");
    EXPECT_FALSE(moveToTrash(folder, scanned, 100, TrashCan::forCurrentHome(), kWhen).moved);
    EXPECT_TRUE(std::filesystem::is_symlink(folder));
}

TEST(TrashCan, OnThisComputerTheDesktopsTrashGetsItsRecord) {
    testsupport::FlatpakHome h;
    auto guard = h.install();
    const std::string odd = "org.example.App 100%+ \xFF";  // a space, "%", "+" and a byte that is not UTF-8
    const std::string folder = h.data(odd, 300);
    const TrashCan can = TrashCan::forCurrentHome();
    EXPECT_EQ(can.kind, TrashCan::Kind::freedesktop);
    EXPECT_EQ(can.folder, h.home() + "/.local/share/Trash");

    // Another item already in the Trash under that name: its record is left alone.
    testsupport::writeFile(can.folder + "/info/" + odd + ".trashinfo", "someone else's");
    MoveOutcome moved = moveToTrash(folder, identity(folder), 300, can, kWhen);
    ASSERT_TRUE(moved.moved) << moved.reason;
    // Both the file and its record get the " 2" suffix, so their names stay paired.
    EXPECT_EQ(moved.moved->trashedPath, can.folder + "/files/" + odd + " 2");
    EXPECT_EQ(moved.moved->infoPath, can.folder + "/info/" + odd + " 2.trashinfo");
    EXPECT_EQ(text(can.folder + "/info/" + odd + ".trashinfo"), "someone else's");

    const std::string info = text(moved.moved->infoPath);
    const std::string encoded = percentEncodePath(folder);
    // Each odd character is percent-encoded: the space as %20, "%" as %25, "+" as %2B, and the
    // non-UTF-8 byte as %FF.
    EXPECT_NE(encoded.find("/org.example.App%20100%25%2B%20%FF"), std::string::npos) << encoded;
    // The expected DeletionDate is kWhen in local time, formatted without a zone.
    std::time_t t = kWhen;
    std::tm local {};
    ::localtime_r(&t, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    EXPECT_EQ(info, "[Trash Info]\nPath=" + encoded + "\nDeletionDate=" + date + "\n");
    EXPECT_TRUE(std::regex_match(date, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d)")));
    // Reading the record back decodes the percent-encoding to the exact path that was moved.
    EXPECT_EQ(trashInfoPath(info), folder);
    struct stat st {};
    ASSERT_EQ(::stat((can.folder + "/files").c_str(), &st), 0);
    // The files folder is created readable only by its owner.
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    EXPECT_EQ(putBack(*moved.moved), std::nullopt);
    EXPECT_TRUE(exists(folder));
    // A successful put back removes the item's record along with the trashed entry.
    EXPECT_FALSE(exists(moved.moved->infoPath));
    EXPECT_FALSE(exists(moved.moved->trashedPath));
}

TEST(TrashCan, AMoveAcrossFileSystemsIsRefusedNotCopied) {
    MacVolume v{"ann"};
    // This folder becomes the mount point for a separate file system inside the child.
    const std::string mountPoint = v.folder("/Users/ann/Library/Caches");
    auto status = testsupport::runInChild([&] {
        if (!testsupport::enterPrivateMounts()) return 77;
        // A tmpfs mounted there is a different file system from the Trash, so the move must be
        // refused rather than turned into a copy.
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=1m") != 0) return 77;
        testsupport::writeFile(mountPoint + "/com.gone.Cache/data", "keep me");
        auto guard = v.install();  // opens the volume root in this mount namespace
        const std::string folder = mountPoint + "/com.gone.Cache";
        MoveOutcome moved = moveToTrash(folder, identity(folder), 7, TrashCan::forCurrentHome(), kWhen);
        // Each failed check returns its own status, so the parent can tell which one failed; 77
        // means the mount was not allowed.
        if (moved.moved) return 1;
        if (moved.reason != kOtherFileSystem) return 2;
        if (text(folder + "/data") != "keep me") return 3;
        if (exists(v.hostHome(".Trash/com.gone.Cache"))) return 4;
        return 0;
    });
    ASSERT_TRUE(status.has_value());
    if (*status == 77) GTEST_SKIP() << "this machine does not allow a private mount";
    EXPECT_EQ(*status, 0);
}

TEST(TrashRecord, KeepsEveryPathAndIdentityAcrossProcesses) {
    testsupport::SettingsGuard settings;
    // A fresh settings folder holds no stored run.
    EXPECT_FALSE(TrashRun::stored());
    TrashRun run;
    run.source = fundora::platform::Source::thisComputer;
    run.volumeRoot = "/";
    // The home, the paths and the names contain a tab, a newline, a non-UTF-8 byte and "%", to
    // check that they survive the record's tab- and line-separated fields.
    run.home = "/home/ann\tx";
    TrashedItem item;
    item.originalPath = "/home/ann/.var/app/a\nb \xFF%";
    item.trashedPath = "/home/ann/.local/share/Trash/files/a\nb \xFF% 2";
    item.infoPath = "/home/ann/.local/share/Trash/info/x.trashinfo";
    item.identity = {1, 2, S_IFDIR, fundora::fs::BirthTime{1700000000, 5}};
    item.folderIdentity = {1, 3, S_IFDIR, fundora::fs::BirthTime{1600000000, 999999999}};
    item.size = 42;
    TrashedItem plain = item;
    plain.infoPath = "";
    // This item has no info path and no birth time, to check that fields left empty or unknown
    // also round-trip.
    plain.identity.birth.reset();
    TrashedItem old = item;
    // A negative birth time, before 1970, must round-trip with its nanoseconds.
    old.identity.birth = fundora::fs::BirthTime{-86400, 7};  // before 1970
    run.items = {item, plain, old};
    ASSERT_TRUE(run.store());
    settings.restart();
    auto back = TrashRun::stored();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->source, run.source);
    EXPECT_EQ(back->home, run.home);
    ASSERT_EQ(back->items.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back->items[i].originalPath, run.items[i].originalPath);
        EXPECT_EQ(back->items[i].trashedPath, run.items[i].trashedPath);
        EXPECT_EQ(back->items[i].infoPath, run.items[i].infoPath);
        EXPECT_EQ(back->items[i].identity, run.items[i].identity);
        EXPECT_EQ(back->items[i].folderIdentity, run.items[i].folderIdentity);
        EXPECT_EQ(back->items[i].size, 42u);
    }
    // An empty run stores nothing and deletes any record already stored.
    EXPECT_TRUE(TrashRun{}.store());  // an empty run removes the record
    EXPECT_FALSE(exists(TrashRun::storedPath()));
    testsupport::writeFile(TrashRun::storedPath(), "something else");
    std::string error;
    // A file that is no record makes stored() fail and fill in the error text.
    EXPECT_FALSE(TrashRun::stored(&error));
    EXPECT_FALSE(error.empty());
}

// A record is anyone's file: a field out of range makes it no record at all, never a
// number that wrapped around. An older record is read, its items without the identity
// of their folder (so that putting back refuses them).
TEST(TrashRecord, ReadsOnlyWhatFitsAndOlderRecordsWithoutTrust) {
    // A version-2 header followed by the place line: the source, the volume root and the home,
    // separated by tabs.
    const std::string place = "relikto-trash-run 2\nthis-computer\t/\t/home/ann\n";
    // Builds a 12-field item line in which only the kind, the birth time and the folder's birth
    // time vary; 16384 is the S_IFDIR mode value.
    const auto item = [](const std::string& kind, const std::string& birth, const std::string& folderBirth) {
        return "/home/ann/a\t/home/ann/.local/share/Trash/files/a\t-\t1\t2\t" + kind + "\t" + birth + "\t42\t1\t3\t16384\t" +
               folderBirth + "\n";
    };
    EXPECT_TRUE(TrashRun::parse(place + item("16384", "5.7", "-")));
    // Edge values that must still parse: nine digits of nanoseconds on a negative time, and the
    // largest int64 second count.
    EXPECT_TRUE(TrashRun::parse(place + item("16384", "-86400.999999999", "9223372036854775807.0")));
    // Each bad item breaks one limit: a kind of 2^32, seconds at 2^63 and at -2^63 - 1, ten
    // fractional digits, an empty birth, a doubled sign, and an oversized number.
    for (const auto& bad : {item("4294967296", "5.7", "-"), item("16384", "9223372036854775808.0", "-"),
                            item("16384", "-9223372036854775809.0", "-"), item("16384", "5.1000000000", "-"),
                            item("16384", "", "-"), item("16384", "5.7", "--1.0"),
                            item("16384", "5.7", "99999999999999999999999.0")}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(TrashRun::parse(place + bad));
    }
    auto old = TrashRun::parse(
        "relikto-trash-run 1\nmac-volume\t/mnt/mac\t/Users/ann\n"
        "/mnt/mac/Users/ann/Library/Caches/x\t/mnt/mac/Users/ann/.Trash/x\t-\t1\t2\t16384\t-\t9\n");
    ASSERT_TRUE(old);
    ASSERT_EQ(old->items.size(), 1u);
    // A version-1 item keeps its own identity but leaves its folder identity unknown.
    EXPECT_TRUE(old->items[0].identity.known());
    EXPECT_FALSE(old->items[0].folderIdentity.known());
    // A version-1 header does not accept a 12-field item line.
    EXPECT_FALSE(TrashRun::parse("relikto-trash-run 1\nmac-volume\t/mnt/mac\t/Users/ann\n" + item("16384", "-", "-")))
        << "an old record has 8 fields an item";
}

TEST(TrashInfo, OnlyThePathOfTheTrashInfoGroupCounts) {
    // %20 decodes to a space, and DeletionDate does not affect the path.
    EXPECT_EQ(trashInfoPath("[Trash Info]\nPath=/home/ann/a%20b\nDeletionDate=2026-12-13T07:05:00\n"), "/home/ann/a b");
    // CRLF line ends are accepted, and Path may come after other keys.
    EXPECT_EQ(trashInfoPath("[Trash Info]\r\nDeletionDate=x\r\nPath=/a\r\n"), "/a");
    // A Path in any group other than [Trash Info] is ignored.
    EXPECT_EQ(trashInfoPath("[Desktop Entry]\nPath=/elsewhere\n[Trash Info]\nPath=/a\n"), "/a");
    // XPath is not Path, and a Path in a later group does not count, so no path is found.
    EXPECT_EQ(trashInfoPath("[Trash Info]\nXPath=/elsewhere\n[Other]\nPath=/elsewhere\n"), std::nullopt);
    // A percent escape with only one hex digit makes the whole path unreadable.
    EXPECT_EQ(trashInfoPath("[Trash Info]\nPath=/a%2\n"), std::nullopt);
}
