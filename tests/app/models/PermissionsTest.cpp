/*
 * Drives MainModel's folder grants and Full Disk Access checks against a scripted volume, and
 * checks what the permission models report and when a leftovers search starts. Each test builds a
 * ModelVolume for one macOS version, often stores grants first, and then constructs a MainModel.
 * That constructor reads the stored grants and the Full Disk Access state. Guards install
 * process-wide hooks: the system-settings backend, a scripted folder chooser and manual timers.
 * Each hook is removed when its guard leaves scope, so a guard's lifetime must enclose the
 * model's. Tests in which a search starts call settle before the model is destroyed.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <QSignalSpy>

#include "app/models/MainModel.h"
#include "app/models/leftovers/LeftoversModel.h"
#include "app/models/QtTimers.h"
#include "fundora/access/FullDiskAccessObserver.h"
#include "fundora/platform/FullDiskAccessBackend.h"
#include "fundora/platform/MainQueue.h"
#include "fundora/text/Strings.h"
#include "fundora/settings/UserDefaults.h"
#include "purgora/engine/DiskCleaner.h"
#include "support/FileFlags.h"
#include "support/ModelFixture.h"

using fundora::Directory;
using fundora::Url;
using fundora::platform::UserDefaults;
using relikto::MainModel;
using relikto::PermissionModel;

namespace {

// Full Disk Access as the Mac's system settings keep it, for the guard's lifetime.
struct MacBackend {
    // Installing the system-settings backend makes Full Disk Access follow the macOS rules.
    // Passing nullopt in the destructor removes it again, so later tests in the process do not
    // inherit it.
    MacBackend() { fundora::platform::installFullDiskAccessBackend(fundora::platform::FullDiskAccessBackend::systemSettings); }
    ~MacBackend() { fundora::platform::installFullDiskAccessBackend(std::nullopt); }
};

// Looks the key up in the app string table and converts it to a QString, so it can be compared
// directly with the model's text properties.
QString appText(const char* key) {
    return QString::fromStdString(fundora::platform::L(fundora::platform::StringTable::app, key));
}

// Installs a scripted open panel for the test's lifetime.
struct ChooserGuard {
    // The chooser is shared with the platform layer, so the test can read the requests the model
    // made and set the answers the model gets.
    std::shared_ptr<testsupport::ScriptedChooser> chooser = std::make_shared<testsupport::ScriptedChooser>();
    ChooserGuard() { fundora::platform::installFolderChooser(chooser); }
    // Passing nullptr uninstalls the chooser, so no later test reaches it after the guard is gone.
    ~ChooserGuard() { fundora::platform::installFolderChooser(nullptr); }
};

// Lets a search the model started end before the model goes.
void settle(MainModel& model) {
    // Waits for two flags, the cleaner's run and the leftovers model's search; the waitUntil
    // result is not checked here.
    testsupport::waitUntil([&] { return !model.leftovers().cleaner()->isRunning() && !model.leftovers().isSearching(); });
}

}  // namespace

// The grants are written before construction, and each grant key is the last path component of its
// folder. On macOS 13 all three grants are enough to authenticate, so a search starts and settle
// is needed.
TEST(PermissionsModel, GrantsStoredEarlierAreRestoredAtStart) {
    testsupport::ModelVolume v(13);
    v.storeGrants();
    MainModel model;
    auto* p = model.permissions();
    EXPECT_TRUE(p->user()->isAuthenticated());
    EXPECT_TRUE(p->library()->isAuthenticated());
    EXPECT_TRUE(p->applications()->isAuthenticated());
    EXPECT_EQ(p->user()->grantKey(), "tester");
    EXPECT_EQ(p->library()->grantKey(), "Library");
    EXPECT_EQ(p->applications()->grantKey(), "Applications");
    EXPECT_TRUE(model.isAuthenticated());
    settle(model);
}

TEST(PermissionsModel, AGrantThroughTheOpenPanel) {
    testsupport::ModelVolume v(13);
    ChooserGuard g;
    MainModel model;
    PermissionModel* library = model.permissions()->library();
    // No grants were stored in this test, so the library folder starts ungranted.
    ASSERT_FALSE(library->isAuthenticated());
    QSignalSpy wrong(library, &PermissionModel::wrongFolderChosen);
    QSignalSpy accepted(library, &PermissionModel::grantAccepted);

    // Cancelled: nothing happens.
    library->requestGrant();
    // No answer is set yet, so the chooser cancels; the single request records where the panel
    // opened and which prompt it showed.
    ASSERT_EQ(g.chooser->requests.size(), 1u);
    EXPECT_EQ(g.chooser->requests[0].directory, Directory::url(Directory::library));
    EXPECT_EQ(g.chooser->requests[0].prompt, fundora::platform::L(fundora::platform::StringTable::app, "PROMPT"));
    EXPECT_EQ(wrong.count() + accepted.count(), 0);

    // The parent folder, and the right folder spelt in another case: the alert, nothing stored.
    const Url expected = Directory::url(Directory::library);
    // The second answer drops the 7 characters of "Library" from the end and appends "library", so
    // "/x/Library" becomes "/x/library". That differs only in case and is still refused, just like
    // the parent user folder.
    for (const Url& answer : {Directory::url(Directory::user), Url(expected.path.substr(0, expected.path.size() - 7) + "library", true)}) {
        g.chooser->answer = answer;
        library->requestGrant();
    }
    // Both wrong answers emit wrongFolderChosen, and neither writes anything under the "Library"
    // settings key.
    EXPECT_EQ(wrong.count(), 2);
    EXPECT_FALSE(library->isAuthenticated());
    EXPECT_FALSE(UserDefaults::standard()->data("Library").has_value());

    // The right folder: stored and granted; the other two stay as they were.
    g.chooser->answer = expected;
    // The correct path emits grantAccepted, and the grant is written to settings within the same
    // call.
    library->requestGrant();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_TRUE(library->isAuthenticated());
    EXPECT_TRUE(UserDefaults::standard()->data("Library").has_value());
    EXPECT_FALSE(model.permissions()->user()->isAuthenticated());
    EXPECT_FALSE(model.permissions()->applications()->isAuthenticated());
    // One grant of the three does not authenticate the model.
    EXPECT_FALSE(model.isAuthenticated());

    // The last of the three grants starts the search at once (macOS 13).
    g.chooser->answer = Directory::url(Directory::user);
    model.permissions()->user()->requestGrant();
    g.chooser->answer = Directory::url(Directory::applications);
    // The chooser answers within each call, so by the time this call returns the model is
    // authenticated and the cleaner is already running.
    model.permissions()->applications()->requestGrant();
    EXPECT_TRUE(model.isAuthenticated());
    EXPECT_TRUE(model.leftovers().cleaner()->isRunning());
    settle(model);
    // Once the search ends, the test volume yields four results.
    EXPECT_EQ(model.leftovers().allResults().size(), 4u);
}

TEST(PermissionsModel, AnAnswerAfterTheModelIsGoneIsIgnored) {
    testsupport::ModelVolume v(13);
    ChooserGuard g;
    // The chooser holds its answer until answerPending is called, which here happens only after
    // the model has been destroyed.
    g.chooser->answerLater = true;
    g.chooser->answer = Directory::url(Directory::library);
    {
        MainModel model;
        model.permissions()->library()->requestGrant();
    }
    g.chooser->answerPending();
    // The late answer must not write a grant to settings.
    EXPECT_FALSE(UserDefaults::standard()->data("Library").has_value());
}

TEST(PermissionsModel, AGrantThatCannotBeStoredDoesNotShowAsGranted) {
    testsupport::ModelVolume v(13);
    ChooserGuard g;
    MainModel model;
    // A regular file named "blocked" is created, and the settings folder is then pointed beneath
    // it, so the grant's folder cannot be created and storing it fails.
    testsupport::writeFile(v.settings.folder() + "/blocked");
    UserDefaults::setConfigFolder(v.settings.folder() + "/blocked/below");
    g.chooser->answer = Directory::url(Directory::library);
    // Stdout is captured and discarded, keeping whatever the failed store prints out of the test
    // log.
    testing::internal::CaptureStdout();
    model.permissions()->library()->requestGrant();
    testing::internal::GetCapturedStdout();
    // The model reports a grant only once that grant has been stored.
    EXPECT_FALSE(model.permissions()->library()->isAuthenticated());
}

// On macOS: Full Disk Access is the system settings' permission.
TEST(MainModel, AuthenticationByMacVersionAndFullDiskAccess) {
    MacBackend mac;
    struct Case {
        int mac;
        bool fullDiskAccess;
        bool authenticated;
        // A Full Disk Access observer is expected in exactly the cases that are not authenticated.
        bool observing;
    };
    // On 13 the Full Disk Access flag makes no difference to authentication. On 14 and 15 the
    // model waits for Full Disk Access and watches for it while it is missing.
    const Case cases[] = {
        {13, false, true, false},
        {13, true, true, false},
        {14, false, false, true},
        {14, true, true, false},
        {15, false, false, true},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh volume with the given version and its Full Disk Access already
        // granted or not.
        testsupport::ModelVolume v(c.mac, c.fullDiskAccess);
        v.storeGrants();
        MainModel model;
        SCOPED_TRACE(testing::Message() << "macOS " << c.mac << " FDA " << c.fullDiskAccess);
        EXPECT_EQ(model.permissions()->hasFullDiskAccess(), c.fullDiskAccess);
        EXPECT_EQ(model.isAuthenticated(), c.authenticated);
        EXPECT_EQ(model.leftovers().cleaner()->isRunning(), c.authenticated);  // a search starts at once, or none
        EXPECT_EQ(model.fullDiskObserver() != nullptr, c.observing);
        settle(model);
        // Four results are expected when a search ran, and none otherwise.
        EXPECT_EQ(model.leftovers().allResults().size(), c.authenticated ? 4u : 0u);
    }
}

TEST(MainModel, FullDiskAccessGrantedWhileRunningCountsFromTheNextStart) {
    MacBackend mac;
    testsupport::ModelVolume v(14, false);
    v.storeGrants();
    auto timers = std::make_shared<testsupport::ManualTimers>();
    // Manual timers let the test fire the observer's poll by hand. The timer source is global, so
    // it is replaced again before the restarted model is built.
    fundora::platform::installTimerSource(timers);
    {
        MainModel model;
        ASSERT_NE(model.fullDiskObserver(), nullptr);
        // The observer starts exactly one timer, which polls every half second.
        ASSERT_EQ(timers->timers.size(), 1u);
        EXPECT_DOUBLE_EQ(timers->timers[0]->interval, 0.5);
        QSignalSpy auth(&model, &MainModel::isAuthenticatedChanged);
        v.grantFullDiskAccess();
        timers->fire();  // the probe now answers authorized: the model is told
        EXPECT_EQ(model.fullDiskObserver()->status, fundora::FullDiskAuthStatus::authorized);
        // The call reaches the model through the main queue: anything posted after it runs after it.
        bool delivered = false;
        fundora::platform::postToMain([&] { delivered = true; });
        ASSERT_TRUE(testsupport::waitUntil([&] { return delivered; }));
        EXPECT_FALSE(model.isAuthenticated());  // hasFullDiskAccess was read at start
        EXPECT_FALSE(model.permissions()->hasFullDiskAccess());
        // The observer stays alive even after it has reported authorized.
        EXPECT_NE(model.fullDiskObserver(), nullptr);
        EXPECT_FALSE(model.leftovers().cleaner()->isRunning());
    }
    // The Qt timer source is reinstalled so that the restarted model and any later tests get real
    // timers.
    fundora::platform::installTimerSource(std::make_shared<relikto::QtTimerSource>());
    MainModel restarted;
    // The new model reads the Full Disk Access that is granted now, so it is authenticated and
    // creates no observer.
    EXPECT_TRUE(restarted.isAuthenticated());
    EXPECT_EQ(restarted.fullDiskObserver(), nullptr);
    settle(restarted);
}

// Here, the volume's file permissions decide: three states, each with its text.
TEST(MainModel, FullDiskAccessHereIsWhetherTheProtectedFilesCanBeRead) {
    {
        SCOPED_TRACE("none of the protected files exists: nothing is withheld");
        testsupport::ModelVolume v(14, false);
        v.storeGrants();
        MainModel model;
        EXPECT_TRUE(model.permissions()->hasFullDiskAccess());
        EXPECT_EQ(model.permissions()->fullDiskAccessText(), appText("FULL_DISK_ACCESS_NOTHING_PROTECTED"));
        EXPECT_TRUE(model.isAuthenticated());
        // The model is authenticated, so no observer is created.
        EXPECT_EQ(model.fullDiskObserver(), nullptr);
        settle(model);
        EXPECT_EQ(model.leftovers().allResults().size(), 4u);
    }
    {
        SCOPED_TRACE("a protected file opens");
        testsupport::ModelVolume v(14, true);
        v.storeGrants();
        MainModel model;
        EXPECT_TRUE(model.permissions()->hasFullDiskAccess());
        EXPECT_EQ(model.permissions()->fullDiskAccessText(), appText("FULL_DISK_ACCESS_READABLE"));
        // When a protected file is readable, the card offers a recheck whose button reads
        // CHECK_AGAIN.
        EXPECT_TRUE(model.permissions()->fullDiskAccessRechecks());
        EXPECT_EQ(model.permissions()->fullDiskAccessButton(), appText("CHECK_AGAIN"));
        EXPECT_TRUE(model.isAuthenticated());
        settle(model);
    }
}

TEST(MainModel, AFullDiskAccessRefusalIsNamedAndItsEndSeenWhileRunning) {
    testsupport::ModelVolume v(14, false);
    // Creates the TCC database inside the volume and sets its mode to 0, so opening it fails with
    // EACCES.
    const std::string tcc = v.volume.file("/Library/Application Support/com.apple.TCC/TCC.db", "x");
    ::chmod(tcc.c_str(), 0);
    v.storeGrants();
    auto timers = std::make_shared<testsupport::ManualTimers>();
    fundora::platform::installTimerSource(timers);
    {
        testsupport::NoReadOverride unprivileged;  // root too is refused a mode-0 file now
        MainModel model;
        const auto* permissions = model.permissions();
        ASSERT_FALSE(permissions->hasFullDiskAccess());
        EXPECT_FALSE(model.isAuthenticated());
        // The card names the file as it is on the Mac, the refusal, and what helps here.
        const QString text = permissions->fullDiskAccessText();
        // The text quotes the path as it appears on the Mac, never the host root prefix. It also
        // includes strerror(EACCES) and the process uid.
        EXPECT_TRUE(text.contains("/Library/Application Support/com.apple.TCC/TCC.db")) << text.toStdString();
        EXPECT_FALSE(text.contains(QString::fromStdString(v.volume.root()))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(std::strerror(EACCES)))) << text.toStdString();
        EXPECT_TRUE(text.contains("uid=")) << text.toStdString();
        ASSERT_NE(model.fullDiskObserver(), nullptr);

        // The card's button checks at once: still refused, nothing changes.
        QSignalSpy changed(permissions, &relikto::PermissionsModel::hasFullDiskAccessChanged);
        // A recheck while access is still refused emits no change signal.
        model.permissions()->recheckFullDiskAccess();
        EXPECT_EQ(changed.count(), 0);

        // The file becomes readable: the observer's next look lets the search start.
        ::chmod(tcc.c_str(), 0644);
        QSignalSpy finished(&model.leftovers(), &relikto::LeftoversModel::searchFinished);
        // One timer tick makes the observer read the now-readable file. The result reaches the
        // model asynchronously, which is why the test waits.
        timers->fire();
        ASSERT_TRUE(testsupport::waitUntil([&] { return model.isAuthenticated(); }));
        EXPECT_TRUE(permissions->hasFullDiskAccess());
        EXPECT_EQ(permissions->fullDiskAccessText(), appText("FULL_DISK_ACCESS_READABLE"));
        EXPECT_EQ(model.fullDiskObserver(), nullptr);  // polling ends with the grant
        // Besides the observer being dropped, its timer has been invalidated.
        EXPECT_FALSE(timers->timers[0]->valid);
        ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() > 0 && !model.leftovers().cleaner()->isRunning(); }));
        EXPECT_EQ(model.leftovers().allResults().size(), 4u);
    }
    // Restores the Qt timer source so that later tests do not get the manual timers.
    fundora::platform::installTimerSource(std::make_shared<relikto::QtTimerSource>());
}

// On macOS the probe answers the same, but nothing counts before the next start and
// the card keeps the system settings' texts.
TEST(MainModel, OnMacOSTheCardKeepsTheSystemSettingsWay) {
    MacBackend mac;
    testsupport::ModelVolume v(14, false);
    v.storeGrants();
    MainModel model;
    const auto* permissions = model.permissions();
    EXPECT_FALSE(permissions->hasFullDiskAccess());  // no protected file: not determined, not granted
    EXPECT_FALSE(permissions->fullDiskAccessRechecks());
    EXPECT_EQ(permissions->fullDiskAccessButton(), appText("GRANT_PERMISSION"));
    EXPECT_EQ(permissions->fullDiskAccessText(), appText("FULL_DISK_ACCESS_INFO"));
    v.grantFullDiskAccess();
    // Under the Mac backend, granting and rechecking leave hasFullDiskAccess unchanged; it keeps
    // the value read at start.
    model.permissions()->recheckFullDiskAccess();
    EXPECT_FALSE(permissions->hasFullDiskAccess());
    EXPECT_FALSE(model.isAuthenticated());
}
