/*
 * Writes desktop-entry fixtures into a FlatpakHome. launcherText builds the entry text, and
 * menuEntry and loginItem place that text in the applications and autostart folders.
 * integrateAppImage reproduces one AppImage integration, keyed by a hash of the image's file URI.
 * writeDemoDesktopLeftovers puts these together into the demo set and backdates the folders.
 */
#include "support/DesktopEntries.h"

#include <ctime>
#include <filesystem>

#include "fundora/appimage/IntegrationHash.h"

namespace testsupport {

std::string launcherText(const std::string& name, const std::string& exec, const std::string& more) {
    // Name and Exec are inserted as given, with no escaping; `more` must supply its own trailing
    // newline.
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=" + exec + "\n" + more;
}

std::string menuEntry(const FlatpakHome& home, const std::string& fileName, const std::string& text) {
    const std::string path = home.home() + "/.local/share/applications/" + fileName;
    writeFile(path, text);
    return path;
}

std::string loginItem(const FlatpakHome& home, const std::string& fileName, const std::string& text) {
    const std::string path = home.home() + "/.config/autostart/" + fileName;
    writeFile(path, text);
    return path;
}

AppImageIntegration integrateAppImage(const FlatpakHome& home, const std::string& appImage, const std::string& name,
                                      const std::string& hash) {
    AppImageIntegration out;
    // The same hash names the entry, both icons and the MIME package and fills
    // X-AppImage-Identifier, so every file of one integration shares it.
    out.hash = hash.empty() ? fundora::appimage::md5Hex(fundora::appimage::fileUri(appImage)) : hash;
    const std::string stem = "appimagekit_" + out.hash;
    // Exec quoted, its quotes and backslashes escaped as the file format asks.
    std::string quoted;
    // Each '"', '`' or '$' is preceded by two backslashes, and each backslash by three more: a$b
    // is written as a\\$b.
    for (char c : appImage) {
        if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
        if (c == '\\') quoted += "\\\\\\";
        quoted += c;
    }
    // Exec holds the quoted, escaped path followed by %U, while TryExec holds the raw path.
    out.menuEntry = menuEntry(home, stem + "-" + name + ".desktop",
                              launcherText(name, "\"" + quoted + "\" %U",
                                           "TryExec=" + appImage + "\nX-AppImage-Identifier=" + out.hash +
                                               "\nIcon=" + stem + "_" + name + "\n"));
    const std::string share = home.home() + "/.local/share/";
    for (const std::string& icon : {"icons/hicolor/256x256/apps/" + stem + "_" + name + ".png",
                                    "icons/hicolor/scalable/apps/" + stem + "_" + name + ".svg",
                                    "mime/packages/" + stem + "-x-" + name + ".xml"}) {
        // The MIME package is the XML the desktop's MIME database reads from this folder
        // (Qt among others): it must parse, or every program of the test home complains.
        const bool package = icon.rfind("mime/", 0) == 0;
        writeFile(share + icon, package ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                          "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
                                          "  <mime-type type=\"application/x-" + stem + "\"><comment>" + name +
                                              " document</comment></mime-type>\n</mime-info>\n"
                                        : "<" + icon + ">");
        out.files.push_back(share + icon);
    }
    return out;
}

void writeDemoDesktopLeftovers(const FlatpakHome& h) {
    const std::string usb = h.root() + "/media/usb/Apps/";
    // The drive's Apps folder exists but the image is never written, while the offline drive's
    // folder is never created.
    std::filesystem::create_directories(usb);
    std::filesystem::create_directories(h.root() + "/opt/oldtool/bin");
    integrateAppImage(h, usb + "Krita-5.2.AppImage", "Krita");                          // gone: offered
    integrateAppImage(h, h.root() + "/media/offline/Apps/Inkscape.AppImage", "Inkscape");  // not mounted: left out
    // The literal is split because a hex escape would otherwise go on to swallow the hex digit
    // 'E'.
    writeFile(h.home() + "/Applications/Obsidian.AppImage", "\x7f" "ELF");
    integrateAppImage(h, h.home() + "/Applications/Obsidian.AppImage", "Obsidian");        // there: kept
    menuEntry(h, "com.spotify.Client.desktop", launcherText("Spotify", "flatpak run --branch=stable com.spotify.Client %U"));
    menuEntry(h, "org.videolan.VLC.desktop", launcherText("VLC", "/usr/bin/flatpak run --branch=stable org.videolan.VLC %U"));
    menuEntry(h, "oldtool.desktop", launcherText("Old Tool", h.root() + "/opt/oldtool/bin/oldtool"));
    menuEntry(h, "wine-notepad.desktop", launcherText("Notepad", "env WINEPREFIX=/home/tester/.wine wine notepad.exe"));
    loginItem(h, "com.valvesoftware.Steam.desktop", launcherText("Steam", "flatpak run com.valvesoftware.Steam -silent"));
    loginItem(h, "org.gnome.Evolution-alarm-notify.desktop",
              launcherText("Evolution Alarm Notify", h.root() + "/opt/evolution/alarm-notify", "Hidden=true\n"));
    // 92 days in seconds: 92 * 24 * 3600 = 7948800, subtracted from the current time.
    const std::int64_t monthsAgo = static_cast<std::int64_t>(std::time(nullptr)) - 92 * 24 * 3600;
    // Only the folders' own modification times are changed, not those of the files inside them.
    for (const char* folder : {"/.local/share/applications", "/.local/share/icons", "/.local/share/mime", "/.config/autostart"})
        MacVolume::setModified(h.home() + folder, monthsAgo);
}

}  // namespace testsupport
