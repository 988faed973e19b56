#pragma once
// Which symbol of the window's own set stands for a category: by the application the
// category belongs to, else what the caller says (general categories), else "folder".
// Every name returned has an image in app/images/symbols.
#include <optional>
#include <string>

#include <QString>

namespace relikto {

QString categorySymbol(const std::optional<std::string>& bundleIdentifier, const char* general = "folder");

}  // namespace relikto
