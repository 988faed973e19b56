#pragma once
// A file URL: a host path plus the directory flag that listings set on folders
// (`hasDirectoryPath`). Paths are byte strings; names need not be valid UTF-8.
// Plain value type.
#include <string>

namespace fundora {

struct Url {
    std::string path;               // absolute host path, no trailing "/" (but "/")
    bool hasDirectoryPath = false;

    Url() = default;
    explicit Url(std::string p, bool isDirectory = false);

    std::string lastPathComponent() const;
    std::string pathExtension() const;  // text after the last "." of the last component
    Url deletingLastPathComponent() const;
    Url appending(const std::string& component, bool isDirectory = false) const;

    friend bool operator==(const Url& a, const Url& b) { return a.path == b.path; }
};

}  // namespace fundora
