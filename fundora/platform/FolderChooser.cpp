/*
 * Keeps the chooser in force in a ServiceSlot. Its default is a NoChooser, built through the
 * slot's factory, which answers every request as cancelled; installFolderChooser() replaces it for
 * later folderChooser() calls.
 */
#include "fundora/platform/FolderChooser.h"

#include "fundora/platform/ServiceSlot.h"

namespace fundora::platform {
namespace {

class NoChooser final : public IFolderChooser {
public:
    void chooseFolder(const FolderRequest&,
                      std::function<void(std::optional<Url>, std::optional<Url>)> done) override {
        // `done` runs synchronously, before chooseFolder returns, with neither a chosen folder nor
        // a last-shown folder.
        done(std::nullopt, std::nullopt);
    }
};

ServiceSlot<IFolderChooser>& chooserSlot() {
    static ServiceSlot<IFolderChooser> chooser([] { return std::make_shared<NoChooser>(); });
    return chooser;
}

}  // namespace

std::shared_ptr<IFolderChooser> folderChooser() { return chooserSlot().get(); }
void installFolderChooser(std::shared_ptr<IFolderChooser> chooser) { chooserSlot().install(std::move(chooser)); }

}  // namespace fundora::platform
