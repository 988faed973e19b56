// Desktop entry files read below the home as hostile input: never followed, never
// waited on, never larger than 1 MiB, never a partial result.
#include "fundora/desktopentry/DesktopFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/FlatpakHome.h"

using fundora::desktopentry::DesktopFile;
using fundora::desktopentry::kMaxDesktopFileBytes;
using fundora::desktopentry::readDesktopFile;
using Outcome = DesktopFile::Outcome;

// Each case checks the outcome and the reason text. It also checks that entry and identity are
// present exactly when the outcome is parsed.
TEST(DesktopFile, ReadsOnlyACleanRegularFileBelowTheHome) {
    testsupport::FlatpakHome h;
    const std::string apps = h.home() + "/.local/share/applications/";
    const std::string clean = "[Desktop Entry]\nType=Application\nName=Editor\nExec=/opt/editor/editor %U\n";
    testsupport::writeFile(apps + "clean.desktop", clean);
    // The #, the padding and the final newline add clean.size() + 2 + padding bytes. That makes
    // limit.desktop exactly kMaxDesktopFileBytes long, while huge.desktop exceeds the limit by
    // clean.size() + 2.
    testsupport::writeFile(apps + "limit.desktop", clean + "#" + std::string(kMaxDesktopFileBytes - clean.size() - 2, 'x') + "\n");
    testsupport::writeFile(apps + "huge.desktop", clean + "#" + std::string(kMaxDesktopFileBytes, 'x') + "\n");
    testsupport::writeFile(apps + "escapes.desktop", "[Desktop Entry]\nExec=/opt/a\\q\n");
    testsupport::writeFile(apps + "binary.desktop", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\x90\xc3", 12));
    // A plain open of a FIFO would wait for a writer, so this case also shows the read returns
    // refused without blocking.
    ASSERT_EQ(::mkfifo((apps + "fifo.desktop").c_str(), 0600), 0);
    std::filesystem::create_symlink(apps + "clean.desktop", apps + "link.desktop");
    // The link is refused as a link, before the endless device behind it could be read.
    std::filesystem::create_symlink("/dev/zero", apps + "zero.desktop");
    testsupport::writeFile(h.root() + "/outside/applications/clean.desktop", clean);
    std::filesystem::create_directories(h.home() + "/.config");
    // autostart is a directory link leading outside the home. A file reached through it is refused
    // for the link in its path, while the same file by its real path cannot be opened.
    std::filesystem::create_directory_symlink(h.root() + "/outside/applications", h.home() + "/.config/autostart");
    testsupport::writeFile(apps + "unreadable.desktop", clean);
    ::chmod((apps + "unreadable.desktop").c_str(), 0);
    // Root ignores mode 0, so the unreadable file parses when running as root and is refused
    // otherwise.
    const bool root = ::geteuid() == 0;
    auto guard = h.install();

    struct Case {
        std::string path;
        Outcome outcome;
        const char* reason;
    } cases[] = {
        {apps + "clean.desktop", Outcome::parsed, ""},
        {apps + "limit.desktop", Outcome::parsed, ""},
        {apps + "missing.desktop", Outcome::missing, ""},
        {apps + "huge.desktop", Outcome::refused, "is larger than 1048576 bytes; nothing was read"},
        {apps + "escapes.desktop", Outcome::unparsable, "is not a desktop entry (line 2: unknown escape \\q)"},
        {apps + "binary.desktop", Outcome::unparsable, "is not a desktop entry (not UTF-8 text)"},
        {apps + "fifo.desktop", Outcome::refused, "is not a regular file; nothing was read"},
        {apps + "link.desktop", Outcome::refused, "is a symbolic link; nothing was read"},
        {apps + "zero.desktop", Outcome::refused, "is a symbolic link; nothing was read"},
        {h.home() + "/.config/autostart/clean.desktop", Outcome::refused, "lies behind a symbolic link; nothing was read"},
        {h.root() + "/outside/applications/clean.desktop", Outcome::refused, "cannot be opened"},
        {apps + "unreadable.desktop", root ? Outcome::parsed : Outcome::refused, root ? "" : "cannot be read: Permission denied"},
    };
    for (const auto& c : cases) {
        const DesktopFile file = readDesktopFile(c.path);
        EXPECT_EQ(file.outcome, c.outcome) << c.path << ": " << file.reason;
        EXPECT_NE(file.reason.find(c.reason), std::string::npos) << c.path << ": " << file.reason;
        EXPECT_EQ(file.entry.has_value(), c.outcome == Outcome::parsed) << c.path;
        EXPECT_EQ(file.identity.known(), c.outcome == Outcome::parsed) << c.path;
    }
    // The parsed entry keeps the Exec value whole, field code included.
    EXPECT_EQ(readDesktopFile(apps + "clean.desktop").entry->string("Exec"), "/opt/editor/editor %U");
}
