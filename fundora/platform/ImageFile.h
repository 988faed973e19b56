#pragma once
// Whether a file is an image the app can decode: an .icns container, PNG, JPEG,
// TIFF or GIF, judged by its header (the app renders .icns through Qt's icns plugin).
// The file is on the Mac volume and opened inside it. Thread-safe.
#include <string>

namespace fundora::platform {

bool loadsAsImage(const std::string& hostPath);

}  // namespace fundora::platform
