#pragma once
// Image descriptions of the libraries as QML image URLs, and back: the window's image
// provider (registered under kImageProvider) decodes what the models hand out.
//   image://relikto/<kind>/<percent-encoded value>   kind: file, symbol, named, workspaceIcon
#include <optional>

#include <QString>

#include "fundora/platform/Image.h"

namespace relikto {

inline constexpr const char* kImageProvider = "relikto";

// "" for none.
QString imageSource(const std::optional<fundora::platform::Image>& image);
// The id a QQuickImageProvider receives ("<kind>/<value>") back to the description.
std::optional<fundora::platform::Image> imageFromProviderId(const QString& id);

}  // namespace relikto
