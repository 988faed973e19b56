#include "app/GraphicsBackend.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstring>

#include <QQuickWindow>
#include <QSGRendererInterface>

namespace relikto {

bool hasGraphicsDevice(const std::string& dev) {
    struct stat info {};
    if (::stat((dev + "/dxg").c_str(), &info) == 0) return true;
    for (const std::string& folder : {dev + "/dri", dev}) {
        DIR* entries = ::opendir(folder.c_str());
        if (!entries) continue;
        bool found = false;
        while (const dirent* entry = ::readdir(entries)) {
            const char* name = entry->d_name;
            if (folder == dev ? std::strncmp(name, "nvidia", 6) == 0
                              : std::strncmp(name, "card", 4) == 0 || std::strncmp(name, "renderD", 7) == 0) {
                found = true;
                break;
            }
        }
        ::closedir(entries);
        if (found) return true;
    }
    return false;
}

bool chooseGraphicsBackend() {
    if (!qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND"))
        return false;
    const QByteArray software = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    const bool toldSoftware = !software.isEmpty() && software != "0" && software.toLower() != "false";
    if (!toldSoftware && hasGraphicsDevice()) return false;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
}

}  // namespace relikto
