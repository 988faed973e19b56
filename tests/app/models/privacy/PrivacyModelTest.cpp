// The privacy place's model on the real privacy engine and its ten categories, on
// browser trace files: what it shows (the same as relikto-cli), severities and
// details, and the question before critical traces go.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/stat.h>

#include "app/models/privacy/PrivacyModel.h"
#include "purgora/privacy/PrivacyProtector.h"
#include "support/BrowserTraces.h"
#include "support/FindingsFixture.h"

using relikto::FindingListModel;
using relikto::PrivacyModel;
using testsupport::rowNamed;
using testsupport::searched;
using testsupport::TraceDb;

namespace {

// Uses lstat, so an entry at the path counts as present even when it is a symbolic link whose
// target is gone.
bool exists(const std::string& hostPath) {
    struct stat st {};
    return ::lstat(hostPath.c_str(), &st) == 0;
}

// Turns a severity into the word relikto-cli prints for it by indexing with its raw value: 0 gives
// "low" and 3 gives "critical".
const char* severityWord(purgora::CleanerSeverity s) {
    static const char* words[] = {"low", "medium", "high", "critical"};
    return words[purgora::rawValue(s)];
}

// Every test starts from the same traces: a Firefox profile with cookies (9 rows) and favicons (2
// rows), a Safari history (4 items, 9 visits), and one Messages archive file.
class PrivacyModelTest : public testing::Test {
protected:
    testsupport::FindingsVolume v;
    std::string profile, safariHistory, favicons, cookies, chat;

    void SetUp() override {
        profile = v.volume.hostHome("Library/Application Support/Firefox/Profiles/p.default");
        // Cookies and favicons share one profile folder, so a single "Firefox" row covers both,
        // and ticking it sends both files.
        cookies = testsupport::traceDatabase(profile + "/cookies.sqlite", TraceDb::firefoxCookies, {{"moz_cookies", 9}});
        favicons = testsupport::traceDatabase(profile + "/favicons.sqlite", TraceDb::firefoxFavicons, {{"moz_icons", 2}});
        // These table counts come back as the finding's details, "Items: 4" and "Visits: 9", which
        // the first test checks.
        safariHistory = testsupport::traceDatabase(v.volume.hostHome("Library/Safari/History.db"), TraceDb::safariHistory,
                                                   {{"history_items", 4}, {"history_visits", 9}});
        // A plain file that is below critical. It is the "Messages Cache" row, and it must survive
        // when only the databases are cleaned.
        chat = v.volume.file(v.volume.home() + "/Library/Messages/Archive/2024-01-01/Chat with Ann.ichat", "chat");
    }
    // Reads one data role of a flat row through the list model's index, the way a view would.
    QVariant role(const PrivacyModel& m, int row, int r) const { return m.rows()->data(m.rows()->index(row), r); }
};

}  // namespace

TEST_F(PrivacyModelTest, ShowsWhatTheCliFindsWithSeveritiesAndDetails) {
    // The expected values come from running relikto-cli, so without it there is nothing to compare
    // against.
    if (!testsupport::FindingsVolume::cliBuilt()) GTEST_SKIP() << "relikto-cli is not built in this configuration";
    PrivacyModel model;
    // The rows are read only after searched reports that the work started by the call has
    // finished.
    ASSERT_TRUE(searched(model, [&] { model.searchIfNeeded(); }));
    const nlohmann::json cli = v.cliJson("privacy");
    ASSERT_FALSE(cli.is_null());
    const auto& sections = model.rows()->sections();
    // Sections are matched to the CLI's categories by position, so the order must agree as well as
    // the contents. At least three keep the loop from passing on a nearly empty list.
    ASSERT_EQ(sections.size(), cli["categories"].size());
    ASSERT_GE(sections.size(), 3u);
    for (std::size_t s = 0; s < sections.size(); ++s) {
        const auto& c = cli["categories"][s];
        SCOPED_TRACE(sections[s].name.toStdString());
        EXPECT_EQ(sections[s].name.toStdString(), c["name"]);
        EXPECT_EQ(severityWord(sections[s].severity), c["severity"]);
        // rowOf gives the flat row of section s's header, and that header row must show the
        // category's severity word.
        const int header = model.rows()->rowOf(static_cast<int>(s));
        EXPECT_EQ(role(model, header, FindingListModel::SeverityTextRole).toString().toStdString(), c["severity"]);
        ASSERT_EQ(sections[s].findings.size(), c["items"].size());
        for (std::size_t i = 0; i < sections[s].findings.size(); ++i) {
            const auto& f = sections[s].findings[i];
            const auto& item = c["items"][i];
            EXPECT_EQ(f.name.toStdString(), item["name"]);
            EXPECT_EQ(f.size, item["size"].get<std::uint64_t>());
            EXPECT_EQ(severityWord(f.severity), item["severity"]);
            ASSERT_EQ(static_cast<std::size_t>(f.details.size()), item["details"].size());
            for (std::size_t d = 0; d < item["details"].size(); ++d) {
                const auto& detail = item["details"][d];
                // A CLI detail carries either a number in "value" or a text in "text". The model
                // shows either one as "name: value", for example "Items: 4".
                const std::string value = detail["value"].is_null() ? detail["text"].get<std::string>()
                                                                    : std::to_string(detail["value"].get<long>());
                EXPECT_EQ(f.details[static_cast<int>(d)].toStdString(), detail["name"].get<std::string>() + ": " + value);
            }
        }
    }
    // The details as a row shows them.
    const int db = rowNamed(model, "Safari", "Database");
    ASSERT_GE(db, 0);
    EXPECT_EQ(role(model, db, FindingListModel::DetailsRole).toStringList(), (QStringList{"Items: 4", "Visits: 9"}));
    EXPECT_EQ(role(model, db, FindingListModel::SeverityTextRole).toString(), "critical");
}

TEST_F(PrivacyModelTest, CriticalTracesAreNamedAndConfirmedBeforeTheyGo) {
    PrivacyModel model;
    ASSERT_TRUE(searched(model, [&] { model.startSearch(); }));
    const int db = rowNamed(model, "Safari", "Database");
    const int firefox = rowNamed(model, "Firefox");
    ASSERT_GE(db, 0);
    ASSERT_GE(firefox, 0);
    model.toggleRow(db);
    model.toggleRow(firefox);  // cookies (critical) and favicons (medium)

    QSignalSpy asked(&model, &PrivacyModel::confirmationRequested);
    QSignalSpy cleaned(&model, &PrivacyModel::cleaningFinished);
    // With a critical finding ticked, startCleaning only asks. It emits confirmationRequested once
    // and leaves the engine idle.
    model.startCleaning();
    ASSERT_EQ(asked.count(), 1);
    const QString question = model.confirmationText();
    // The question names each critical finding as "section: item (detail names)". Findings below
    // critical, such as the medium favicons, are left out.
    EXPECT_TRUE(question.contains("Safari: Database (Items, Visits)")) << question.toStdString();
    EXPECT_TRUE(question.contains("Firefox: Database (Cookies)")) << question.toStdString();
    EXPECT_FALSE(question.contains("Favicons")) << question.toStdString();
    EXPECT_FALSE(model.engine()->isRunning());

    // Cancelled: nothing goes. A change of ticks drops an open question.
    model.cancelCleaning();
    EXPECT_TRUE(model.confirmationText().isEmpty());
    // The question was cancelled, so confirming has nothing to answer and starts nothing.
    model.confirmCleaning();
    model.startCleaning();
    ASSERT_FALSE(model.confirmationText().isEmpty());
    // Unticking Safari here drops the question that the second startCleaning just opened.
    model.toggleRow(db);
    EXPECT_TRUE(model.confirmationText().isEmpty());
    model.confirmCleaning();  // no question open: nothing
    EXPECT_FALSE(model.engine()->isRunning());
    // All three databases are still there after one cancelled question and one dropped question.
    EXPECT_TRUE(exists(safariHistory) && exists(cookies) && exists(favicons));
    EXPECT_EQ(cleaned.count(), 0);

    // Asked again and confirmed: exactly what was ticked goes.
    model.toggleRow(rowNamed(model, "Safari", "Database"));
    model.startCleaning();
    // Three requests so far: the first ask, the second at the start of this block, and this one.
    ASSERT_EQ(asked.count(), 3);
    // Confirming starts the cleaning, and searched waits for it to finish.
    ASSERT_TRUE(searched(model, [&] { model.confirmCleaning(); }));
    EXPECT_EQ(cleaned.count(), 1);
    EXPECT_FALSE(exists(safariHistory));
    EXPECT_FALSE(exists(cookies));
    EXPECT_FALSE(exists(favicons));
    // The chat was never ticked, so it stays.
    EXPECT_TRUE(exists(chat));
    EXPECT_EQ(model.failures()->count(), 0);
    // A cleaned finding's row leaves the list, so looking up the section finds nothing.
    EXPECT_EQ(rowNamed(model, "Safari"), -1);
}

TEST_F(PrivacyModelTest, TracesBelowCriticalGoWithoutAQuestion) {
    PrivacyModel model;
    ASSERT_TRUE(searched(model, [&] { model.startSearch(); }));
    const int messages = rowNamed(model, "Messages Cache");
    ASSERT_GE(messages, 0) << "Messages' archive is listed";
    model.toggleRow(messages);
    QSignalSpy asked(&model, &PrivacyModel::confirmationRequested);
    // Nothing ticked is critical, so startCleaning goes straight to cleaning without a request.
    ASSERT_TRUE(searched(model, [&] { model.startCleaning(); }));
    EXPECT_EQ(asked.count(), 0);
    EXPECT_FALSE(exists(chat));
    EXPECT_TRUE(exists(safariHistory));
}

TEST_F(PrivacyModelTest, ADatabaseAnotherProgramHoldsLockedIsShownAsSuchNotAsEmpty) {
    // A running Chrome holding its history locked.
    const std::string history = testsupport::traceDatabase(
        v.volume.hostHome("Library/Application Support/Google/Chrome/Default/History"), TraceDb::chromiumHistory,
        {{"urls", 5}});
    sqlite3* browser = nullptr;
    ASSERT_EQ(sqlite3_open(history.c_str(), &browser), SQLITE_OK);
    // The exclusive locking mode and the open write transaction keep the file locked until
    // ROLLBACK, so the model's read of it fails as locked.
    ASSERT_EQ(sqlite3_exec(browser, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; DELETE FROM urls", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);

    PrivacyModel model;
    ASSERT_TRUE(searched(model, [&] { model.searchIfNeeded(); }));
    const QVariantList unreadable = model.unreadable();
    ASSERT_EQ(unreadable.size(), 1);
    const QVariantMap trace = unreadable[0].toMap();
    // The reported path is the one inside the volume's home, not the host path the test created.
    EXPECT_EQ(trace["path"].toString().toStdString(),
              v.volume.home() + "/Library/Application Support/Google/Chrome/Default/History");
    EXPECT_NE(trace["reason"].toString().indexOf("locked"), -1) << trace["reason"].toString().toStdString();

    // Once the browser lets go, the next search reads it and says nothing more.
    sqlite3_exec(browser, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(browser);
    // startSearch searches again even though a search has already run.
    ASSERT_TRUE(searched(model, [&] { model.startSearch(); }));
    EXPECT_TRUE(model.unreadable().isEmpty());
}
