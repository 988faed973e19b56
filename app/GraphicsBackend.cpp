/*
 * Decides once at startup whether Qt Quick should use its software renderer, judging from device
 * nodes and environment variables instead of starting OpenGL. chooseGraphicsBackend combines the
 * two checks and calls Qt only when it switches.
 */
#include "app/GraphicsBackend.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstring>
#include <string_view>

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace relikto {

namespace {

// Whether `folder` lists a name that begins with `prefix`.
bool listsNameStartingWith(const std::string& folder, std::string_view prefix) {
    // A folder that cannot be opened counts as listing no match.
    DIR* entries = ::opendir(folder.c_str());
    if (!entries) return false;
    bool found = false;
    while (const dirent* entry = ::readdir(entries))
        if (std::string_view(entry->d_name).starts_with(prefix)) {
            found = true;
            break;
        }
    ::closedir(entries);
    return found;
}

}  // namespace

bool hasGraphicsDevice(const std::string& dev) {
    struct stat info {};
    // The checks run cheapest first and stop at the first device found.
    return ::stat((dev + "/dxg").c_str(), &info) == 0 || listsNameStartingWith(dev + "/dri", "renderD") ||
           listsNameStartingWith(dev, "nvidia");
}

bool mesaToldSoftware(const char* value) {
    if (!value) return false;
    return std::strcmp(value, "1") == 0 || ::strcasecmp(value, "true") == 0 || ::strcasecmp(value, "y") == 0 ||
           ::strcasecmp(value, "yes") == 0;
}

bool chooseGraphicsBackend() {
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        return false;
    const QByteArray software = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    // An unset variable is passed as null and an empty one as "", and both leave Mesa on the
    // hardware.
    const bool toldSoftware = mesaToldSoftware(software.isNull() ? nullptr : software.constData());
    if (!toldSoftware && hasGraphicsDevice()) return false;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
}

}  // namespace relikto
