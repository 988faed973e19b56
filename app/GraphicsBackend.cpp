#include "app/GraphicsBackend.h"

#include <dirent.h>
#include <strings.h>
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
                              : std::strncmp(name, "renderD", 7) == 0) {
                found = true;
                break;
            }
        }
        ::closedir(entries);
        if (found) return true;
    }
    return false;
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
    const bool toldSoftware = mesaToldSoftware(software.isNull() ? nullptr : software.constData());
    if (!toldSoftware && hasGraphicsDevice()) return false;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return true;
}

}  // namespace relikto
