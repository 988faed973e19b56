// Launchers and login items whose program is provably gone, and nothing else.
#include "purgora/finders/LauncherRemnantsFinder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "purgora/engine/DiskCleaner.h"
#include "purgora/finders/AppImageRemnantsFinder.h"
#include "purgora/finders/OwnerPresence.h"
#include "support/DesktopEntries.h"
#include "support/EngineDriver.h"
#include "support/FlatpakHome.h"
#include "support/SampleVolumes.h"

using namespace purgora;
using testsupport::FlatpakHome;
using testsupport::launcherText;
namespace fsys = std::filesystem;

namespace {

constexpr std::int64_t kNow = 1'900'000'000;

// Each test gets a fake home with one Flatpak installation, a fake system root holding the snapd
// folders, and programs under a fake /opt.
class LauncherRemnantsTest : public testing::Test {
protected:
    testsupport::MainLoop loop;
    FlatpakHome h;
    std::shared_ptr<LauncherRemnantsFinder> finder;
    std::shared_ptr<testsupport::RecordingDelegate> delegate = std::make_shared<testsupport::RecordingDelegate>();
    std::unique_ptr<DiskCleaner> engine;

    // Snap presence is read below this folder through snapPresenceBelow, not below the real root.
    std::string systemRoot() const { return h.root() + "/system-root"; }
    std::string opt(const std::string& relative) const { return h.root() + "/opt/" + relative; }

    // org.example.Installed is the only Flatpak application, so any other id on a flatpak run line
    // counts as not installed.
    void SetUp() override {
        h.app(h.systemDir(), "org.example.Installed");
        // Snaps: one mounted, one present only as its .snap file, one disabled (mounted
        // revisions but no "current").
        testsupport::writeFile(systemRoot() + "/snap/mounted/12/meta/snap.yaml", "name: mounted");
        testsupport::writeFile(systemRoot() + "/var/lib/snapd/snaps/fileonly_7.snap", "hsqs");
        testsupport::writeFile(systemRoot() + "/snap/disabled/3/meta/snap.yaml", "name: disabled");
        // present/run exists, while Gone App and gone exist as empty folders: a program inside
        // them is missing but its folder is there, unlike offline/drive, which is missing entirely
        // and is not offered.
        testsupport::writeFile(opt("present/run"), "#!/bin/sh\n");
        fsys::create_directories(opt("Gone App"));
        fsys::create_directories(opt("gone"));
    }

    // File names of the rows, sorted; every file dated a month before kNow.
    std::vector<std::string> scan() {
        for (const char* folder : {"/.local/share/applications", "/.config/autostart"})
            if (fsys::exists(h.home() + folder)) testsupport::MacVolume::setModified(h.home() + folder, kNow - 30 * 24 * 3600);
        // Recreated for each scan; the delegate is shared across scans, hence the before count.
        finder = std::make_shared<LauncherRemnantsFinder>();
        finder->setClock([] { return kNow; });
        // setSnapPresence takes a function that produces the question asked for each snap name;
        // here it is built from the fake root.
        finder->setSnapPresence([root = systemRoot()] { return snapPresenceBelow(root); });
        engine = std::make_unique<DiskCleaner>(finder);
        engine->setDelegate(delegate);
        const int before = delegate->finishedSearches;
        engine->startSearch();
        EXPECT_TRUE(loop.runUntil([&] { return delegate->finishedSearches > before; }));
        std::vector<std::string> names;
        // Rows are named by launcher file name, not by their Name= key.
        for (const auto& item : finder->result()->items) names.push_back(item->url->url.lastPathComponent());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::shared_ptr<CleanerItem> row(const std::string& file) const {
        for (const auto& item : finder->result()->items)
            if (item->url->url.lastPathComponent() == file) return item;
        return nullptr;
    }
};

}  // namespace

TEST_F(LauncherRemnantsTest, OffersALauncherOnlyWhenItsOwnerIsProvablyGone) {
    // Flatpak: an id after the run options is offered when no installation has it; with --branch's
    // value in the next argument the line is not offered, and --runtime's value is not taken for
    // the id. Snap: /snap/bin/name.app and snap run name are offered only when the snap is absent;
    // a mounted, file-only or disabled snap counts as installed, and Not_A_Snap is not offered.
    struct Case {
        std::string file;
        std::string text;
        // Paths: a missing program whose folder exists is offered, whether quoted or after env
        // assignments; not offered are a path with .., a missing parent folder, env with an option
        // or no program, a relative program, Hidden of any value, a TryExec that exists or is
        // relative, a Link entry, no Exec, an unclosed quote and an appimagekit_ file name.
        bool offered;
        std::string reason;  // when offered
        // Login items follow the same rules; an offered one's reason gains the prefix "Login item:
        // ".
        bool loginItem = false;
    } cases[] = {
        {"flatpak-gone.desktop", launcherText("A", "flatpak run --branch=stable org.example.Gone"), true,
         "Starts the Flatpak application org.example.Gone, which no installation has"},
        {"flatpak-export.desktop",
         launcherText("B", "/usr/bin/flatpak run --branch=stable --arch=x86_64 --command=app --file-forwarding "
                           "org.example.Gone2 @@u %U @@", "TryExec=/usr/bin/flatpak\n"), true,
         "Starts the Flatpak application org.example.Gone2, which no installation has"},
        {"flatpak-installed.desktop", launcherText("C", "/usr/bin/flatpak run --branch=stable org.example.Installed %U"), false, ""},
        // The option's value in the next argument: "stable" could be taken for the id.
        {"flatpak-split-option.desktop", launcherText("D", "flatpak run --branch stable org.example.Gone"), false, ""},
        {"flatpak-runtime-option.desktop",
         launcherText("D2", "flatpak run --runtime org.freedesktop.Platform org.example.Installed"), false, ""},
        {"flatpak-other-command.desktop", launcherText("E", "flatpak update"), false, ""},
        {"snap-gone.desktop", launcherText("F", "/snap/bin/gonesnap.tool %U"), true,
         "Starts the snap gonesnap, which is not installed"},
        {"snap-run-gone.desktop", launcherText("G", "snap run --shell gonesnap"), true,
         "Starts the snap gonesnap, which is not installed"},
        {"snap-mounted.desktop", launcherText("H", "/snap/bin/mounted"), false, ""},
        {"snap-file-only.desktop", launcherText("I", "snap run fileonly.app"), false, ""},
        {"snap-disabled.desktop", launcherText("J", "/snap/bin/disabled"), false, ""},
        {"snap-bad-name.desktop", launcherText("K", "/snap/bin/Not_A_Snap"), false, ""},
        {"quoted-gone.desktop", launcherText("L", "\"" + opt("Gone App/run") + "\" --flag %F"), true,
         "Starts " + opt("Gone App/run") + ", which no longer exists"},
        {"present.desktop", launcherText("M", opt("present/run")), false, ""},
        {"unmounted.desktop", launcherText("N", h.root() + "/offline/drive/run"), false, ""},
        {"not-canonical.desktop", launcherText("O", opt("gone/../gone/run")), false, ""},
        {"env-gone.desktop", launcherText("P", "env WINEPREFIX=/home/u/.wine LANG=C " + opt("gone/run")), true,
         "Starts " + opt("gone/run") + ", which no longer exists"},
        {"env-wine.desktop", launcherText("Q", "env WINEPREFIX=/home/u/.wine wine C:\\\\\\\\x.exe"), false, ""},
        {"env-wine-quoted.desktop", launcherText("R", "env WINEPREFIX=\"/home/u/.wine\" wine x.exe"), false, ""},
        {"env-option.desktop", launcherText("S", "env -u HOME " + opt("gone/run")), false, ""},
        {"env-alone.desktop", launcherText("T", "env A=b"), false, ""},
        {"hidden.desktop", launcherText("U", opt("gone/run"), "Hidden=true\n"), false, ""},
        {"hidden-odd.desktop", launcherText("V", opt("gone/run"), "Hidden=1\n"), false, ""},
        {"relative.desktop", launcherText("W", "gone-program --x"), false, ""},
        {"tryexec-present.desktop", launcherText("X", opt("gone/run"), "TryExec=" + opt("present/run") + "\n"), false, ""},
        {"tryexec-relative.desktop", launcherText("Y", opt("gone/run"), "TryExec=run\n"), false, ""},
        {"link-type.desktop", "[Desktop Entry]\nType=Link\nName=Z\nURL=https://example.com\nExec=" + opt("gone/run") + "\n", false, ""},
        {"no-exec.desktop", "[Desktop Entry]\nType=Application\nName=NoExec\n", false, ""},
        {"bad-quote.desktop", launcherText("BadQuote", "\"" + opt("gone/run")), false, ""},
        {"appimagekit_0123456789abcdef0123456789abcdef-Gone.desktop", launcherText("AI", opt("gone/run")), false, ""},
        {"login-gone.desktop", launcherText("Login", opt("gone/run")), true,
         "Login item: Starts " + opt("gone/run") + ", which no longer exists", true},
        {"login-flatpak.desktop", launcherText("LoginF", "flatpak run org.example.Installed"), false, "", true},
        {"login-hidden.desktop", launcherText("LoginH", opt("gone/run"), "Hidden=true\n"), false, "", true},
    };
    // Each case is written either as a menu entry or as a login item, the two folders scan()
    // backdates.
    for (const auto& c : cases) (c.loginItem ? testsupport::loginItem : testsupport::menuEntry)(h, c.file, c.text);
    auto guard = h.install();
    const auto names = scan();
    for (const auto& c : cases) {
        const auto item = row(c.file);
        EXPECT_EQ(item != nullptr, c.offered) << c.file;
        if (!item) continue;
        EXPECT_EQ(item->reason, c.reason) << c.file;
        EXPECT_EQ(item->kind, "Launcher");
        // The identifier is the file name without its 8-character .desktop suffix:
        // quoted-gone.desktop gives quoted-gone.
        EXPECT_EQ(item->identifier, c.file.substr(0, c.file.size() - 8));
        EXPECT_EQ(item->caution, std::nullopt) << c.file;
    }
    // Display names come from Name=, here L.
    EXPECT_EQ(row("quoted-gone.desktop")->name(), "L");
    // Cases that are not offered, such as bad-quote.desktop, are still read and are not noted as
    // skipped.
    EXPECT_TRUE(finder->skippedFiles().empty());
}

TEST_F(LauncherRemnantsTest, AnOwnerThatCannotBeReadIsNeverGone) {
    testsupport::menuEntry(h, "flatpak.desktop", launcherText("A", "flatpak run org.example.Gone"));
    testsupport::menuEntry(h, "snap.desktop", launcherText("B", "/snap/bin/gonesnap"));
    // An extra installation whose folder is missing: any id may be installed there.
    h.extraInstallation("games", h.root() + "/games-disk");
    fsys::remove_all(h.root() + "/games-disk");
    auto guard = h.install();
    finder = std::make_shared<LauncherRemnantsFinder>();
    // Every snap name answers unknown, which likewise keeps the snap launcher out.
    finder->setSnapPresence([] { return [](const std::string&) { return Presence::unknown; }; });
    finder->search();
    EXPECT_TRUE(finder->result()->items.empty());
}

TEST_F(LauncherRemnantsTest, HostileLaunchersAreSkippedWithANote) {
    const std::string apps = h.home() + "/.local/share/applications/";
    // The padding alone is 1 << 20 = 1,048,576 bytes, so the file exceeds the limit its note names
    // and is not read.
    testsupport::menuEntry(h, "huge.desktop", launcherText("Huge", opt("gone/run")) + "#" + std::string(1u << 20, 'x') + "\n");
    // A backslash-x escape in Exec makes the entry unparseable; the note gives its line.
    testsupport::menuEntry(h, "escape.desktop", launcherText("Escape", opt("Gone App/run\\x")));
    testsupport::menuEntry(h, "binary.desktop", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\x90\xc3", 12));
    // A FIFO named like a launcher: opening it for reading would wait for a writer, so it must be
    // rejected before any read.
    ASSERT_EQ(::mkfifo((apps + "fifo.desktop").c_str(), 0600), 0);
    testsupport::writeFile(h.root() + "/elsewhere.desktop", launcherText("Link", opt("gone/run")));
    // A launcher reached through a symbolic link is noted and not read, though it points at a gone
    // program.
    fsys::create_symlink(h.root() + "/elsewhere.desktop", apps + "link.desktop");
    // The autostart folder itself a link: not listed at all.
    testsupport::writeFile(h.root() + "/autostart/gone.desktop", launcherText("Elsewhere", opt("gone/run")));
    fsys::create_directories(h.home() + "/.config");
    // With ~/.config/autostart itself a link, its gone.desktop gives neither a row nor a note:
    // none of the five notes below is for it.
    fsys::create_directory_symlink(h.root() + "/autostart", h.home() + "/.config/autostart");
    auto guard = h.install();
    EXPECT_TRUE(scan().empty());
    std::vector<std::string> skipped;
    for (const auto& s : finder->skippedFiles()) skipped.push_back(s.url.lastPathComponent() + ": " + s.reason);
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped, (std::vector<std::string>{
                           "binary.desktop: is not a desktop entry (not UTF-8 text)",
                           "escape.desktop: is not a desktop entry (line 4: unknown escape \\x)",
                           "fifo.desktop: is not a regular file; nothing was read",
                           "huge.desktop: is larger than 1048576 bytes; nothing was read",
                           "link.desktop: is a symbolic link; nothing was read",
                       }));
}

TEST_F(LauncherRemnantsTest, CleaningDeletesTheLauncherShownAndNothingReplaced) {
    const std::string gone = testsupport::menuEntry(h, "gone.desktop", launcherText("Gone", opt("gone/run")));
    const std::string swapped = testsupport::loginItem(h, "swapped.desktop", launcherText("Swapped", opt("gone/run")));
    auto guard = h.install();
    ASSERT_EQ(scan(), (std::vector<std::string>{"gone.desktop", "swapped.desktop"}));
    for (const auto& item : finder->result()->items) item->selected = true;
    // After the scan, the scanned login item moves away and a new file with other text takes its
    // name.
    fsys::rename(swapped, h.root() + "/moved-away.desktop");
    testsupport::writeFile(swapped, launcherText("Someone else's", "/usr/bin/true"));
    engine->startCleaning();
    ASSERT_TRUE(loop.runUntil([&] { return delegate->finishedCleanings == 1; }));
    EXPECT_FALSE(fsys::exists(gone));
    // The new file survives and is the single failure, while the unchanged gone.desktop is
    // deleted.
    EXPECT_TRUE(fsys::exists(swapped));
    ASSERT_EQ(engine->lastCleaningFailures().size(), 1u);
    EXPECT_EQ(engine->lastCleaningFailures()[0].url.path, swapped);
}

TEST(SnapPresence, AnswersFromTheSnapdFoldersBelowTheSystemRoot) {
    testsupport::TempDir dir;
    const std::string root = dir.path();
    testsupport::writeFile(root + "/snap/mounted/12/meta/snap.yaml");
    testsupport::writeFile(root + "/snap/disabled/3/meta/snap.yaml");  // no "current": disabled, still installed
    testsupport::writeFile(root + "/var/lib/snapd/snaps/fileonly_7.snap");
    // This file name answers installed for both par_key and par, while par_other stays not
    // installed.
    testsupport::writeFile(root + "/var/lib/snapd/snaps/par_key_9.snap");
    testsupport::writeFile(root + "/var/lib/snapd/snap/distro/5/meta/snap.yaml");  // mounted where some distributions do
    // A snap folder with no revision inside counts as not installed.
    fsys::create_directories(root + "/snap/emptied");
    const auto ask = snapPresenceBelow(root);
    struct Case {
        const char* name;
        Presence presence;
    } cases[] = {
        {"mounted", Presence::installed},       {"disabled", Presence::installed},
        {"fileonly", Presence::installed},      {"par_key", Presence::installed},
        {"par", Presence::installed},           {"distro", Presence::installed},
        {"emptied", Presence::notInstalled},    {"gone", Presence::notInstalled},
        {"par_other", Presence::notInstalled},  {"Upper", Presence::unknown},
        {"../etc", Presence::unknown},          {"", Presence::unknown},
    };
    // Upper-case, path-like and empty names give unknown rather than notInstalled.
    for (const auto& c : cases) EXPECT_EQ(ask(c.name), c.presence) << c.name;

    // snapd purged: neither /snap nor /var/lib/snapd is there.
    testsupport::TempDir purged;
    // With neither folder present, every name is notInstalled.
    EXPECT_EQ(snapPresenceBelow(purged.path())("anything"), Presence::notInstalled);
    // Something in the way that is not a folder: cannot tell.
    testsupport::TempDir odd;
    testsupport::writeFile(odd.path() + "/var/lib/snapd/snaps");
    testsupport::writeFile(odd.path() + "/snap/x/1");
    // Files where the snapd folders are expected still give notInstalled for a name found nowhere.
    EXPECT_EQ(snapPresenceBelow(odd.path())("gone"), Presence::notInstalled);
}

TEST(SnapPresence, ASandboxMarkerHidesTheHost) {
    testsupport::TempDir dir;
    // The result turns true only once the marker file exists at the given path.
    EXPECT_FALSE(hostOutOfSight(dir.path() + "/.flatpak-info"));
    testsupport::writeFile(dir.path() + "/.flatpak-info", "[Application]\nname=org.example.Relikto\n");
    EXPECT_TRUE(hostOutOfSight(dir.path() + "/.flatpak-info"));
    // This test process runs on the host.
    EXPECT_FALSE(hostOutOfSight());
}

// The README's sample home: each kind offered beside a counterpart that stays.
TEST(DesktopLeftovers, TheSampleHomeOffersEachKindBesideWhatStays) {
    FlatpakHome h;
    // Both writers fill the same home, so the two finders search one tree.
    testsupport::writeDemoFlatpakHome(h);
    testsupport::writeDemoDesktopLeftovers(h);
    auto guard = h.install();
    auto names = [](const IDiskCleanerCategory& finder) {
        std::vector<std::string> out;
        for (const auto& item : finder.result()->items) out.push_back(item->name());
        std::sort(out.begin(), out.end());
        return out;
    };
    AppImageRemnantsFinder appImages;
    appImages.search();
    EXPECT_EQ(names(appImages), std::vector<std::string>{"Krita"});
    // One AppImage candidate is left out because its folder is missing, and is reported through
    // this count.
    EXPECT_EQ(appImages.leftOutForMissingFolder(), 1);
    LauncherRemnantsFinder launchers;
    launchers.setSnapPresence([root = h.root()] { return snapPresenceBelow(root); });
    launchers.search();
    // Three launchers are offered, the sample's other entries stay, and no row below carries a
    // caution.
    EXPECT_EQ(names(launchers), (std::vector<std::string>{"Old Tool", "Spotify", "Steam"}));
    for (const auto* finder : std::initializer_list<const IDiskCleanerCategory*>{&appImages, &launchers})
        for (const auto& item : finder->result()->items) EXPECT_EQ(item->caution, std::nullopt) << item->name();
}
