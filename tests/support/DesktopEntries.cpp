#include "support/DesktopEntries.h"

#include "fundora/appimage/IntegrationHash.h"

namespace testsupport {

std::string launcherText(const std::string& name, const std::string& exec, const std::string& more) {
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
    out.hash = hash.empty() ? fundora::appimage::md5Hex(fundora::appimage::fileUri(appImage)) : hash;
    const std::string stem = "appimagekit_" + out.hash;
    // Exec quoted, its quotes and backslashes escaped as the file format asks.
    std::string quoted;
    for (char c : appImage) {
        if (c == '"' || c == '`' || c == '$') quoted += "\\\\";
        if (c == '\\') quoted += "\\\\\\";
        quoted += c;
    }
    out.menuEntry = menuEntry(home, stem + "-" + name + ".desktop",
                              launcherText(name, "\"" + quoted + "\" %U",
                                           "TryExec=" + appImage + "\nX-AppImage-Identifier=" + out.hash +
                                               "\nIcon=" + stem + "_" + name + "\n"));
    const std::string share = home.home() + "/.local/share/";
    for (const std::string& icon : {"icons/hicolor/256x256/apps/" + stem + "_" + name + ".png",
                                    "icons/hicolor/scalable/apps/" + stem + "_" + name + ".svg",
                                    "mime/packages/" + stem + "-x-" + name + ".xml"}) {
        writeFile(share + icon, "<" + icon + ">");
        out.files.push_back(share + icon);
    }
    return out;
}

}  // namespace testsupport
