#pragma once
// One installed application bundle (or a bundle nested in one): where it is, its
// name and identifier, version, copyright, nested bundles, store origin and icon.
//
// Records are made fresh by every catalogue request and used by the thread that made
// them; they are not synchronised (the lazy icon included).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fundora/Url.h"
#include "fundora/platform/Image.h"

namespace fundora {

enum class AppSource { appStore, other };

class App {
public:
    // Decides `store` at once: appStore when Contents/_MASReceipt exists.
    App(Url baseUrl, std::string name, std::string identifier);

    const Url baseUrl;
    std::string name;
    std::string identifier;
    std::optional<std::string> version;
    std::optional<std::string> copyright;
    std::vector<std::shared_ptr<App>> children;
    AppSource store;

    // The icon, looked up by name through FileIconManager on first read, then kept.
    platform::Image icon();

private:
    std::optional<platform::Image> icon_;
};

}  // namespace fundora
