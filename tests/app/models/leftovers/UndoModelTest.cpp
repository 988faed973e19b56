// Undo in the window puts back through the same checks as relikto-cli undo: a folder
// swapped for a link since the run moves nothing, and the line says why.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/models/leftovers/UndoModel.h"
#include "fundora/Path.h"
#include "fundora/trash/TrashCan.h"
#include "support/FlatpakHome.h"
#include "support/Settings.h"

TEST(UndoModel, AFolderSwappedForALinkSinceTheRunIsNotPutBackAndSaysWhy) {
    testsupport::SettingsGuard settings;
    testsupport::FlatpakHome h;
    auto guard = h.install();
    testsupport::TempDir elsewhere;
    const std::string place = h.data("org.example.Gone", 10);
    const auto moved = fundora::trash::moveToTrash(place, fundora::Path::identity(fundora::Url(place)), 10,
                                                   fundora::trash::TrashCan::forCurrentHome(), 1'800'000'000);
    ASSERT_TRUE(moved.moved) << moved.reason;
    relikto::UndoModel undo;
    undo.runFinished({*moved.moved});
    ASSERT_TRUE(undo.canUndo());

    std::filesystem::rename(h.home() + "/.var/app", h.home() + "/.var/app.old");
    std::filesystem::create_directory_symlink(elsewhere.path(), h.home() + "/.var/app");
    EXPECT_TRUE(undo.undo());
    ASSERT_EQ(undo.notPutBack().size(), 1);
    EXPECT_TRUE(undo.notPutBack()[0].contains(".var/app is a symbolic link")) << undo.notPutBack()[0].toStdString();
    EXPECT_TRUE(std::filesystem::is_empty(elsewhere.path()));
    EXPECT_TRUE(std::filesystem::exists(moved.moved->trashedPath));
}
