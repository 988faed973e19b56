#pragma once
// Launchers, login items and AppImage integrations in a test home (a FlatpakHome's):
// the desktop entry files the desktop's menus and session read, and the icons and MIME
// packages AppImage integration writes next to them. Each builder writes below the
// home and returns what it wrote.
#include <string>
#include <vector>

#include "support/FlatpakHome.h"

namespace testsupport {

// The text of an application entry: Type, Name and Exec (as written in the file, its
// escapes and quotes included), then `more` lines ("TryExec=...\nHidden=true\n").
std::string launcherText(const std::string& name, const std::string& exec, const std::string& more = "");

// ~/.local/share/applications/<fileName> holding `text`.
std::string menuEntry(const FlatpakHome& home, const std::string& fileName, const std::string& text);
// ~/.config/autostart/<fileName> holding `text`.
std::string loginItem(const FlatpakHome& home, const std::string& fileName, const std::string& text);

// What desktop integration writes for the AppImage at `appImage` (which is not
// created): the menu entry appimagekit_<hash>-<name>.desktop naming it in TryExec and
// Exec, two icons (hicolor 256x256 and scalable) and a MIME package. `hash` is the one
// the path gives unless another is passed (an integration made for another path).
struct AppImageIntegration {
    std::string hash;
    std::string menuEntry;
    std::vector<std::string> files;  // the icons and the MIME package
};
AppImageIntegration integrateAppImage(const FlatpakHome& home, const std::string& appImage, const std::string& name,
                                      const std::string& hash = "");

// The demonstration home's launchers and AppImage integrations (after
// writeDemoFlatpakHome, whose applications they start), each beside a counterpart that
// must stay: an AppImage gone from a drive that is there, one whose drive is not
// mounted and one still in ~/Applications; a menu entry and a login item of removed
// Flatpak applications next to one of an installed application; a program gone from
// /opt; a login item hiding a system one. Dated three months back.
void writeDemoDesktopLeftovers(const FlatpakHome& home);

}  // namespace testsupport
