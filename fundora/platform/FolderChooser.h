#pragma once
// The open panel: asks the user to choose one folder. The app installs a real dialog,
// tests a scripted one; without one installed, every request is answered "cancelled".
// Requests and completions run on the main thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "fundora/Url.h"

namespace fundora::platform {

struct FolderRequest {
    std::optional<Url> directory;  // where the panel opens; none = the chooser decides
    std::string prompt;            // text of the confirming button
    const void* window = nullptr;  // the window to attach the panel to, opaque here
};

class IFolderChooser {
public:
    virtual ~IFolderChooser() = default;
    // Calls `done` once: the chosen folder (none when cancelled) and the folder the
    // panel showed last (none when unknown).
    virtual void chooseFolder(const FolderRequest& request,
                              std::function<void(std::optional<Url> chosen, std::optional<Url> directory)> done) = 0;
};

std::shared_ptr<IFolderChooser> folderChooser();
void installFolderChooser(std::shared_ptr<IFolderChooser> chooser);

}  // namespace fundora::platform
