#include "fundora/platform/FolderChooser.h"

#include <syslog.h>

#include <mutex>

namespace fundora::platform {
namespace {

class NoChooser final : public IFolderChooser {
public:
    void chooseFolder(const FolderRequest&,
                      std::function<void(std::optional<Url>, std::optional<Url>)> done) override {
        done(std::nullopt, std::nullopt);
    }
};

std::mutex chooserMutex;
std::shared_ptr<IFolderChooser>& slot() {
    static std::shared_ptr<IFolderChooser> chooser = std::make_shared<NoChooser>();
    return chooser;
}

}  // namespace

std::shared_ptr<IFolderChooser> folderChooser() {
    std::lock_guard lock(chooserMutex);
    return slot();
}

void installFolderChooser(std::shared_ptr<IFolderChooser> chooser) {
    std::lock_guard lock(chooserMutex);
    slot() = chooser ? std::move(chooser) : std::make_shared<NoChooser>();
}

void systemLog(const std::string& message) { ::syslog(LOG_ERR, "%s", message.c_str()); }

}  // namespace fundora::platform
