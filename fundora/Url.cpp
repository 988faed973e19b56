/*
 * Holds a path string with a folder flag and answers path questions by string work on '/' alone,
 * without touching the file system. The constructor strips trailing slashes but keeps "/", so only
 * the root ends in a slash.
 */
#include "fundora/Url.h"

namespace fundora {

Url::Url(std::string p, bool isDirectory) : path(std::move(p)), hasDirectoryPath(isDirectory) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
}

std::string Url::lastPathComponent() const {
    if (path == "/") return "/";
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Url::pathExtension() const {
    std::string name = lastPathComponent();
    auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0) return "";
    return name.substr(dot + 1);
}

Url Url::deletingLastPathComponent() const {
    // Examples: "/a/b" gives "/a", "/a" gives "/", and "a" gives an empty path.
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return Url("", true);
    if (slash == 0) return Url("/", true);
    return Url(path.substr(0, slash), true);
}

Url Url::appending(const std::string& component, bool isDirectory) const {
    // An empty component returns this Url unchanged, folder flag included.
    if (component.empty()) return *this;
    std::string joined = path.empty() || path.back() == '/' ? path + component : path + "/" + component;
    return Url(std::move(joined), isDirectory);
}

}  // namespace fundora
