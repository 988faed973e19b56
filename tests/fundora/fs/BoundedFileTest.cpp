// Reading a stored file whole: only a regular file, only up to the limit, never waiting.
#include "fundora/fs/BoundedFile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "support/FileFlags.h"
#include "support/MacVolume.h"

using fundora::fs::BoundedFile;
using fundora::fs::LastLink;
using fundora::fs::readBoundedFile;
using Outcome = BoundedFile::Outcome;

namespace {

// Every read in the first test uses this bound, and it is inclusive: "limit" holds exactly 100
// bytes and must be read, while "over" holds 101 and must be refused.
constexpr std::uint64_t kLimit = 100;

// One row of the table: a name under the temporary folder, whether a final symbolic link is
// followed, the outcome expected, and a substring the error must contain.
struct Case {
    const char* name;
    LastLink lastLink;
    Outcome outcome;
    const char* errorPart;  // a part of the error; "" when there is none
};

}  // namespace

TEST(BoundedFile, ReadsOnlyARegularFileWithinTheLimit) {
    testsupport::TempDir dir;
    const std::string at = dir.path() + "/";
    testsupport::writeFile(at + "small", "keep\n");
    testsupport::writeFile(at + "limit", std::string(kLimit, 'x'));
    testsupport::writeFile(at + "over", std::string(kLimit + 1, 'x'));
    testsupport::makeFolders(at + "folder");
    ASSERT_EQ(::mkfifo((at + "fifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink((at + "small").c_str(), (at + "link").c_str()), 0);
    // "zero" leads to an endless character device, so following it must end in notRegular rather
    // than in reading up to the limit.
    ASSERT_EQ(::symlink("/dev/zero", (at + "zero").c_str()), 0);
    ASSERT_EQ(::symlink((at + "fifo").c_str(), (at + "fifoLink").c_str()), 0);

    const Case cases[] = {
        {"small", LastLink::refused, Outcome::read, ""},
        {"limit", LastLink::refused, Outcome::read, ""},
        {"missing", LastLink::refused, Outcome::missing, ""},
        {"over", LastLink::refused, Outcome::tooLarge, "is larger than 100 bytes; nothing was read"},
        {"folder", LastLink::refused, Outcome::notRegular, "is not a regular file; nothing was read"},
        // A FIFO is refused at once: no writer is waited for.
        {"fifo", LastLink::refused, Outcome::notRegular, "is not a regular file"},
        {"link", LastLink::refused, Outcome::link, "is a symbolic link; nothing was read"},
        {"link", LastLink::followed, Outcome::read, ""},
        {"zero", LastLink::refused, Outcome::link, "symbolic link"},
        {"zero", LastLink::followed, Outcome::notRegular, "not a regular file"},
        {"fifoLink", LastLink::followed, Outcome::notRegular, "not a regular file"},
        {"small/below", LastLink::refused, Outcome::missing, ""},  // nothing can be below a file
    };
    for (const Case& c : cases) {
        const BoundedFile file = readBoundedFile(at + c.name, kLimit, c.lastLink);
        const std::string label = std::string(c.name) + (c.lastLink == LastLink::followed ? " (followed)" : "");
        EXPECT_EQ(file.outcome, c.outcome) << label << ": " << file.error;
        // An empty errorPart is found at position 0 of any string, so this check always passes for
        // it; the next line instead requires the error to be empty exactly when errorPart is.
        EXPECT_NE(file.error.find(c.errorPart), std::string::npos) << label << ": " << file.error;
        EXPECT_EQ(file.error.empty(), *c.errorPart == '\0') << label;
        // Any outcome but read must leave bytes empty, even tooLarge, where there were bytes to be
        // had.
        if (!file.ok()) {
            EXPECT_TRUE(file.bytes.empty()) << label;
        }
    }
    // The table checks only outcomes and errors; the contents are checked here, the 100-byte file
    // coming back whole.
    EXPECT_EQ(readBoundedFile(at + "small", kLimit).bytes, "keep\n");
    EXPECT_EQ(readBoundedFile(at + "limit", kLimit).bytes.size(), kLimit);
}

TEST(BoundedFile, AFileThatMayNotBeReadSaysWhy) {
    testsupport::TempDir dir;
    const std::string path = dir.path() + "/private";
    testsupport::writeFile(path, "x");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    testsupport::NoReadOverride asOthers;
    // A process that can still open a file of mode 0 cannot show the refusal, so the test is
    // skipped rather than failed.
    if (const int fd = ::open(path.c_str(), O_RDONLY); fd >= 0) {
        ::close(fd);
        GTEST_SKIP() << "this process reads a file of mode 0";
    }
    const BoundedFile file = readBoundedFile(path);
    EXPECT_EQ(file.outcome, Outcome::failed);
    // The error joins "cannot be read: " with the system's text for the failure.
    EXPECT_EQ(file.error, "cannot be read: Permission denied");
}
