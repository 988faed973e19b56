#pragma once
// Whether a file is an image the app can decode: an .icns container, PNG, JPEG,
// TIFF or GIF, judged by its header (the app renders .icns through Qt's icns plugin).
// Thread-safe.
#include <string>

namespace fundora::platform {

bool loadsAsImage(const std::string& hostPath);

}  // namespace fundora::platform
