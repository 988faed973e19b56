#pragma once
// An image as a description, not pixels: the libraries name images and the app turns
// them into pixels (icns/PNG files, symbols, named images, the workspace icon of a path).
// Plain value; safe to copy between threads.
#include <string>

namespace fundora::platform {

struct Image {
    enum class Kind { file, symbol, named, workspaceIcon };
    Kind kind = Kind::named;
    std::string value;  // host path for file/workspaceIcon, a name otherwise

    static Image file(std::string hostPath) { return {Kind::file, std::move(hostPath)}; }
    static Image symbol(std::string name) { return {Kind::symbol, std::move(name)}; }
    static Image named(std::string name) { return {Kind::named, std::move(name)}; }
    static Image workspaceIcon(std::string hostPath) { return {Kind::workspaceIcon, std::move(hostPath)}; }

    friend bool operator==(const Image&, const Image&) = default;
};

}  // namespace fundora::platform
