// The start choice opens a Mac volume for one of its own users, never for this
// process's user: the only home, a home the person picks among several (remembered per
// volume), or a refusal that says why and never stays behind a later choice.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QVariantMap>
#include <filesystem>

#include "app/models/StartChoiceModel.h"
#include "support/MacVolume.h"
#include "support/Settings.h"

namespace {

using relikto::StartChoiceModel;

// Reads one entry of the homes list, a QVariantMap with "name" and "lastUsed" keys.
QString homeName(const StartChoiceModel& model, int index) {
    return model.homes().at(index).toMap().value(QStringLiteral("name")).toString();
}
bool homeLastUsed(const StartChoiceModel& model, int index) {
    return model.homes().at(index).toMap().value(QStringLiteral("lastUsed")).toBool();
}

TEST(StartChoiceModel, AVolumeWithOneUserOpensThatUsersHome) {
    testsupport::SettingsGuard settings;
    testsupport::MacVolume volume("ann");  // not this process's user
    StartChoiceModel model({});
    QSignalSpy chosen(&model, &StartChoiceModel::chosen);
    // The volume has one user, so the choice completes at once. processHome is the home as the Mac
    // sees it, while volumeRoot keeps the host path.
    model.chooseVolume(QString::fromStdString(volume.root()));
    ASSERT_EQ(chosen.count(), 1);
    ASSERT_TRUE(model.context());
    EXPECT_EQ(model.context()->volumeRoot, volume.root());
    EXPECT_EQ(model.context()->processHome, "/Users/ann");
    EXPECT_EQ(model.context()->loginName, "ann");
    // No list is offered when there is nothing to choose.
    EXPECT_TRUE(model.homes().isEmpty());
}

TEST(StartChoiceModel, SeveralUsersAreAskedForAndTheAnswerIsRememberedPerVolume) {
    testsupport::SettingsGuard settings;
    testsupport::MacVolume volume("ann");
    volume.folder("/Users/bo/Library");
    testsupport::MacVolume other("cy");
    other.folder("/Users/dee/Library");
    {
        StartChoiceModel model({});
        QSignalSpy chosen(&model, &StartChoiceModel::chosen);
        model.chooseVolume(QString::fromStdString(volume.root()));
        EXPECT_EQ(chosen.count(), 0) << "nothing is opened before the person says whose home";
        // Homes are listed in name order, both from the same volume.
        ASSERT_EQ(model.homes().size(), 2);
        EXPECT_EQ(homeName(model, 0), QStringLiteral("ann"));
        EXPECT_EQ(homeName(model, 1), QStringLiteral("bo"));
        EXPECT_EQ(model.homesVolume().toStdString(), volume.root());
        EXPECT_FALSE(homeLastUsed(model, 0) || homeLastUsed(model, 1));
        model.chooseHome(2);   // out of range: ignored
        model.chooseHome(-1);
        EXPECT_EQ(chosen.count(), 0);
        // Picking index 1 opens bo's home and emits chosen once.
        model.chooseHome(1);
        ASSERT_EQ(chosen.count(), 1);
        EXPECT_EQ(model.context()->processHome, "/Users/bo");
        EXPECT_EQ(model.context()->loginName, "bo");
    }
    // restart reloads the settings as the next launch would, so the remembered home has to come
    // from stored settings.
    settings.restart();
    StartChoiceModel model({});
    model.chooseVolume(QString::fromStdString(volume.root()));
    ASSERT_EQ(model.homes().size(), 2);
    EXPECT_FALSE(homeLastUsed(model, 0));
    EXPECT_TRUE(homeLastUsed(model, 1)) << "the home picked last time on this volume";
    // Another volume does not inherit that answer.
    model.chooseVolume(QString::fromStdString(other.root()));
    ASSERT_EQ(model.homes().size(), 2);
    EXPECT_EQ(model.homesVolume().toStdString(), other.root());
    EXPECT_FALSE(homeLastUsed(model, 0) || homeLastUsed(model, 1));
}

TEST(StartChoiceModel, ARefusedFolderSaysWhyAndTheMessageNeverOutlivesTheNextChoice) {
    testsupport::SettingsGuard settings;
    testsupport::TempDir plain;
    testsupport::MacVolume shared("ann");
    // ann's home is renamed to Shared, which leaves the Users folder holding Shared as its only
    // folder.
    std::filesystem::rename(shared.host("/Users/ann"), shared.host("/Users/Shared"));
    testsupport::MacVolume twoUsers("ann");
    twoUsers.folder("/Users/bo/Library");
    testsupport::MacVolume volume("eve");
    StartChoiceModel model({});
    // Back from a volume that went away: said where refusals are, until the next choice.
    model.cameBackBecause(QStringLiteral("the volume is no longer mounted at /media/x"));
    // The reason is wrapped as "Back to the start: …" with a full stop added.
    EXPECT_EQ(model.folderError(), QStringLiteral("Back to the start: the volume is no longer mounted at /media/x."));
    model.chooseVolume(QString::fromStdString(plain.path()));
    // A plain temp folder has no Users folder, and the error says so.
    EXPECT_TRUE(model.folderError().contains(QStringLiteral("no Users folder"))) << model.folderError().toStdString();
    model.chooseVolume(QString::fromStdString(shared.root()));
    EXPECT_TRUE(model.folderError().contains(QStringLiteral("holds a Library"))) << model.folderError().toStdString();
    // A refused volume leaves no context.
    EXPECT_FALSE(model.context());
    // A volume whose homes are asked for clears the old message; a refused one clears the list.
    model.chooseVolume(QString::fromStdString(twoUsers.root()));
    EXPECT_TRUE(model.folderError().isEmpty());
    EXPECT_EQ(model.homes().size(), 2);
    model.chooseVolume(QString::fromStdString(plain.path()));
    EXPECT_FALSE(model.folderError().isEmpty());
    // Choosing a refused volume also empties the homes list left from the previous volume.
    EXPECT_TRUE(model.homes().isEmpty());
    model.chooseHome(0);
    EXPECT_FALSE(model.context()) << "a list no longer shown cannot be answered";
    model.chooseVolume(QString::fromStdString(volume.root()));
    EXPECT_TRUE(model.folderError().isEmpty());
    ASSERT_TRUE(model.context());
    // A volume with one user succeeds and clears the error in the same step.
    EXPECT_EQ(model.context()->processHome, "/Users/eve");
}

}  // namespace

namespace {

TEST(StartChoiceModel, TheFolderDialogOpensWhereDisksAreMounted) {
    testsupport::TempDir base;
    const std::string b = base.path();
    // When neither folder exists under the base, the result is the base with a trailing slash.
    EXPECT_EQ(StartChoiceModel::mountsFolder("ann", b), b + "/");
    testsupport::makeFolders(b + "/mnt");
    EXPECT_EQ(StartChoiceModel::mountsFolder("ann", b), b + "/mnt");
    testsupport::makeFolders(b + "/media/ann");
    // base/media/<user> is preferred over base/mnt once it exists.
    EXPECT_EQ(StartChoiceModel::mountsFolder("ann", b), b + "/media/ann");
    EXPECT_EQ(StartChoiceModel::mountsFolder("bo", b), b + "/mnt") << "another user's folder is not opened";
    // A name with no folder under media, including ".." and the empty name, falls back to mnt.
    EXPECT_EQ(StartChoiceModel::mountsFolder("..", b), b + "/mnt");
    EXPECT_EQ(StartChoiceModel::mountsFolder("", b), b + "/mnt");
}

}  // namespace
