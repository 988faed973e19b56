#pragma once
// The desktop workspace: showing an item in the file manager, opening URLs, and the
// icon of an item. On Linux this goes through freedesktop services (FileManager1 over
// D-Bus, xdg-open); a macOS backend would call the shared workspace instead.
//
// Contract: never throws and never blocks for long; failures print a diagnostic.
// May be called from any thread.
#include <string>

#include "fundora/platform/Image.h"

namespace fundora::platform::Workspace {

// Selects the item in a file-manager window; opens `parentHostPath` when the file
// manager cannot select items. Returns whether a helper accepted the request.
bool reveal(const std::string& itemHostPath, const std::string& parentHostPath);

// Hands a URL (any scheme) to the desktop's opener. Returns whether it was accepted.
bool open(const std::string& url);

// The workspace icon of the item at a path, as a descriptor for the app to render.
Image iconForFile(const std::string& hostPath);

// "file://" URL of a host path, with reserved and non-ASCII bytes percent-encoded.
std::string fileUrl(const std::string& hostPath);

}  // namespace fundora::platform::Workspace
